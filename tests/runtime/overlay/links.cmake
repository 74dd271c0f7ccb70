# The golden-image check; SDL for the window tests.
list(APPEND links cw_support_golden SDL2::SDL2)
