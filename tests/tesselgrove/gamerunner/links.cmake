# The runners play this game's rule book over the headless boards; the bot turns possible moves into slides.
list(APPEND links cw_support_bot)
