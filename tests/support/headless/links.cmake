# The headless runner plays this game's rule book.
set(links cw_game)
