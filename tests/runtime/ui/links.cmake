# The golden-image check; SDL for the text input's events.
list(APPEND links cw_support_golden SDL2::SDL2)
