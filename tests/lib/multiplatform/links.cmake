list(APPEND links cw_support)
