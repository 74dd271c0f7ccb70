# The configuration tests serve files over loopback HTTP.
list(APPEND links cw_support)
