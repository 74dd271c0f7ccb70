# The packaged configuration folder's versions file: package/config/versions_light.json lists
# config.json, every level file and itself at the version of this build's configuration. The
# configuration server publishes a higher version for a file it replaces.
set(CONFIG_VERSION 41)
add_executable(configversions ${CMAKE_SOURCE_DIR}/tools/configversions/main.cpp)
target_link_libraries(configversions PRIVATE cw_runtime)

set(config_json ${LEVELS_PACKAGE_DIR}/config.json)
add_custom_command(OUTPUT ${config_json}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/config/config.json ${config_json}
  DEPENDS ${CMAKE_SOURCE_DIR}/content/config/config.json
  VERBATIM)
set(versions_file ${LEVELS_PACKAGE_DIR}/versions_light.json)
add_custom_command(OUTPUT ${versions_file}
  COMMAND ${run_tool} $<TARGET_FILE:configversions> -o ${versions_file} -v ${CONFIG_VERSION} ${config_json} ${level_files}
  DEPENDS configversions ${config_json} ${level_files}
  COMMENT "Writing the configuration versions file"
  VERBATIM)
add_custom_target(package_config_versions ALL DEPENDS ${versions_file})
add_dependencies(cobblewick package_config_versions)

# The shipped configuration is checked by loading the built package.
if(TARGET test_tools_config)
  target_compile_definitions(test_tools_config PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  add_dependencies(test_tools_config package_config_versions)
endif()
