set(links cw_support_bot)
