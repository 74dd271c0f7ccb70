# The board effects play their sounds on the recording backend; golden pictures.
list(APPEND links cw_support_sound cw_support_golden)
