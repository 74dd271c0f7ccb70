# The rule book tests run this game's rule book beside the engine's.
list(APPEND links cw_game)
