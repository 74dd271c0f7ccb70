# The golden-image check.
list(APPEND links cw_support_golden)
# Levels with a real board, from the headless runner's drawn boards.
list(APPEND links cw_support_headless)
