# The desktop application's tests hand it SDL events of their own.
list(APPEND links SDL2::SDL2)
