# The board effects play their sounds on the recording backend.
list(APPEND links cw_support_sound)
