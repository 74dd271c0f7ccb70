# The golden-image check.
list(APPEND links cw_support_golden)
