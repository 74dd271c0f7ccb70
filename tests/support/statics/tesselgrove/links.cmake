set(links cw_tesselgrove)
