# The corpus test runs the fuzz target bodies.
list(APPEND links cw_fuzz_targets)
