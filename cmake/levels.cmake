# The level pack: content/levels/levels_<n>/*.json compiled by levelc into package/config/levels_<n>.amf,
# where the configuration service finds the packaged level files. Sources of one file are taken in
# the order of their names; a source that breaks the rules fails the build.
file(GLOB levelc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/levelc/*.cpp)
list(FILTER levelc_sources EXCLUDE REGEX ".*/main\\.cpp$")
add_library(cw_levelc STATIC ${levelc_sources})
target_include_directories(cw_levelc PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(cw_levelc PUBLIC cw_tesselgrove)

add_executable(levelc ${CMAKE_SOURCE_DIR}/tools/levelc/main.cpp)
target_link_libraries(levelc PRIVATE cw_levelc)

set(LEVELS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/config)
file(GLOB level_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/levels/levels_*)
set(level_files "")
foreach(dir ${level_dirs})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.json)
  list(SORT sources)
  set(output ${LEVELS_PACKAGE_DIR}/${name}.amf)
  add_custom_command(OUTPUT ${output}
    COMMAND levelc -o ${output} ${sources}
    DEPENDS levelc ${sources}
    COMMENT "Compiling the level file ${name}.amf"
    VERBATIM)
  list(APPEND level_files ${output})
endforeach()
add_custom_target(package_levels ALL DEPENDS ${level_files})
add_dependencies(cobblewick package_levels)

# The compiler's tests link its library and read the compiled pack.
if(TARGET test_tools_levelc)
  target_link_libraries(test_tools_levelc PRIVATE cw_levelc)
  target_compile_definitions(test_tools_levelc PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}"
                                                       LEVELC_PATH="$<TARGET_FILE:levelc>")
  add_dependencies(test_tools_levelc package_levels)
endif()

# Tests that play sources of the pack find them by the source tree's path, wherever they run.
foreach(target test_tesselgrove_hazards test_tesselgrove_hints test_tesselgrove_gamerunner test_tesselgrove_game
               test_cobblewick_game)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE LEVELS_SOURCE_DIR="${CMAKE_SOURCE_DIR}/content/levels")
  endif()
endforeach()
