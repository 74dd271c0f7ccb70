# The bot, and this game's controller and screen.
set(links cw_support_bot cw_game)
