# The fixture loads the built package through the engine's asset helper.
list(APPEND links cw_tesselgrove)
# The golden-image check.
list(APPEND links cw_support_golden)
