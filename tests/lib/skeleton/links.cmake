# The golden-image check for the characters drawn from the package.
list(APPEND links cw_support_golden)
