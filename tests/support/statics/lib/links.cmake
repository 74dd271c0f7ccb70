set(links cw_lib)
