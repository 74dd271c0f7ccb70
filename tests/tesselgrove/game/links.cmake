# The fixture loads the built package through the engine's asset helper.
list(APPEND links cw_tesselgrove)
