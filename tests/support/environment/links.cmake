# Linked by every test program; needs nothing.
set(links "")
