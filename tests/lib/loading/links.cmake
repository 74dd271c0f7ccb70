# The loader tests serve files over loopback HTTP and decode the pictures they check.
list(APPEND links cw_support SDL2::SDL2 PkgConfig::SDL2_IMAGE)
