# Headless play at scale: the playlevels tool, the soak and determinism tests over the compiled level
# pack, and the grid runner's benchmark; all of them drive levels with the bot of tests/support/bot.
if(TARGET cw_support_bot)
  add_executable(playlevels ${CMAKE_SOURCE_DIR}/tools/playlevels/main.cpp)
  target_link_libraries(playlevels PRIVATE cw_support_bot)
  target_compile_definitions(playlevels PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}")
  add_dependencies(playlevels package_levels)
  # A pack level played by the bot under the board view, with PNG snapshots of the board.
  add_executable(playboard ${CMAKE_SOURCE_DIR}/tools/playboard/main.cpp)
  target_link_libraries(playboard PRIVATE cw_support_bot)
  target_compile_definitions(playboard PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}"
                                               PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  add_dependencies(playboard package_levels package_assets)
endif()

# Pack levels played on the whole game screen through its touches: the driver, its test (which keeps
# its snapshots in the build tree) and the tool.
if(TARGET cw_support_play)
  target_compile_definitions(cw_support_play PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package"
                                                     CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  add_dependencies(cw_support_play package_levels package_assets)
  add_executable(playscreen ${CMAKE_SOURCE_DIR}/tools/playscreen/main.cpp)
  target_link_libraries(playscreen PRIVATE cw_support_play SDL2::SDL2)
  target_compile_definitions(playscreen PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}"
                                                PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  # The same in a real window, skipped without a display server.
  add_test(NAME playscreen_window
           COMMAND ${CMAKE_SOURCE_DIR}/tools/playscreen/window-run.sh $<TARGET_FILE:playscreen>
                   ${CMAKE_BINARY_DIR}/artifacts/playscreen/window)
  set_tests_properties(playscreen_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
if(TARGET cw_support_play AND TARGET bench_screen)
  target_link_libraries(bench_screen PRIVATE cw_support_play)
  target_compile_definitions(bench_screen PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}")
endif()
if(TARGET test_cobblewick_play)
  target_compile_definitions(test_cobblewick_play PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}"
                                                          PACKAGE_DIR="${CMAKE_BINARY_DIR}/package"
                                                          ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts/playscreen")
endif()

if(TARGET test_soak)
  target_compile_definitions(test_soak PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}")
  add_dependencies(test_soak package_levels)
  if(COBBLEWICK_SANITIZE)
    # The sanitizer build plays fewer seeds per level to keep its run time modest.
    target_compile_definitions(test_soak PRIVATE SOAK_SEEDS=30)
  endif()
endif()

if(TARGET cw_support_bot)
  foreach(target bench_runner bench_board)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE cw_support_bot)
    endif()
  endforeach()
endif()

# The board view's tests and benchmark play pack levels under the view; the runner's benchmark plays
# the whole pack headless.
foreach(target test_cobblewick_board bench_board bench_runner)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE LEVELS_PACKAGE_DIR="${LEVELS_PACKAGE_DIR}")
    add_dependencies(${target} package_levels)
  endif()
endforeach()
