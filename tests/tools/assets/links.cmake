# The checker is linked in cmake/content.cmake; the test reads the engine's gem kinds and the level pack.
set(links cw_tesselgrove)
