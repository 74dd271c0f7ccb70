# The package tests load the built package (cmake/content.cmake), play through the recording
# backend and compare the board picture with its golden image.
list(APPEND links cw_support_sound cw_support_golden)
