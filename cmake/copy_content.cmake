# Copies the authored content that the game reads as it is (language files, configuration).
foreach(sub lang config)
  if(EXISTS ${SRC}/${sub})
    file(COPY ${SRC}/${sub} DESTINATION ${DST})
  endif()
endforeach()
