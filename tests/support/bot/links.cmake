set(links cw_support_headless)
