list(APPEND links cw_support_bot)
