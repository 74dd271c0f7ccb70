# Pack levels played on the whole screen through its touches, beside the headless runner.
list(APPEND links cw_support_play)
