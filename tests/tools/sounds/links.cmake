# The tool library is linked in cmake/content.cmake.
set(links "")
