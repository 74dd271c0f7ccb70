# The tools themselves are run; cmake/content.cmake gives their paths.
set(links "")
