# The tool library is linked in cmake/content.cmake; the tests read its XML back.
set(links pugixml::pugixml)
