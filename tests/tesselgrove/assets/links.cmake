list(APPEND links cw_support_sound)
