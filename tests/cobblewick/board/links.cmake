# The bot plays pack levels under the board view; the golden-image check.
list(APPEND links cw_support_bot cw_support_golden)
