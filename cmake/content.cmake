# Generated content: the tools under tools/ turn the sources under content/ into the package at
# build time, each output rebuilt only when its sources or its tool change.
#   content/art/<atlas>/*.svg       -> package/assets/SD/<atlas>.png + <atlas>.xml (regions by file name)
#   content/fonts/<atlas>/<F>.json  -> package/assets/SD/fonts/<F>.xml, glyphs as the region <F> of <atlas>
#   content/art/textures/<p>.svg    -> package/assets/SD/<p>.png (single textures)
#   content/sounds/<name>.json      -> package/assets/sounds/<name>.mp3
#   content/art/characters/*.svg    -> package/assets/SD/characters/characters.png + .xml
#   content/characters/             -> package/assets/SD/characters/skeleton_<n>.xml, SD/characters.json
# Contact sheets of the atlases, for review, go to content/sheets/ in the build folder.
pkg_check_modules(CONTENT_TOOLS REQUIRED IMPORTED_TARGET librsvg-2.0 cairo freetype2)
find_program(LAME_PROGRAM lame REQUIRED)
find_file(DEJAVU_SANS_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)

set(tools_dir ${CMAKE_SOURCE_DIR}/tools)
add_library(cw_contentfile STATIC ${tools_dir}/common/ContentFile.cpp)
target_include_directories(cw_contentfile PUBLIC ${tools_dir})
add_library(cw_atlas STATIC ${tools_dir}/atlas/SvgRenderer.cpp ${tools_dir}/atlas/PngFile.cpp
            ${tools_dir}/atlas/AtlasPacker.cpp ${tools_dir}/atlas/AtlasWriter.cpp ${tools_dir}/atlas/ContactSheet.cpp)
target_include_directories(cw_atlas PUBLIC ${tools_dir})
target_link_libraries(cw_atlas PUBLIC cw_contentfile PkgConfig::CONTENT_TOOLS)
add_executable(atlas ${tools_dir}/atlas/main.cpp)
target_link_libraries(atlas PRIVATE cw_atlas)

add_library(cw_bmfont STATIC ${tools_dir}/fonts/FontRecipe.cpp ${tools_dir}/fonts/BitmapFontBuilder.cpp)
target_link_libraries(cw_bmfont PUBLIC cw_atlas nlohmann_json::nlohmann_json)
add_executable(bmfont ${tools_dir}/fonts/main.cpp)
target_link_libraries(bmfont PRIVATE cw_bmfont)

add_library(cw_synth STATIC ${tools_dir}/sounds/SoundRecipe.cpp ${tools_dir}/sounds/Synth.cpp)
target_include_directories(cw_synth PUBLIC ${tools_dir})
target_link_libraries(cw_synth PUBLIC cw_contentfile nlohmann_json::nlohmann_json)
add_executable(synth ${tools_dir}/sounds/main.cpp)
target_link_libraries(synth PRIVATE cw_synth)

add_library(cw_assetcheck STATIC ${tools_dir}/assetcheck/AssetManifest.cpp ${tools_dir}/assetcheck/PackageChecker.cpp)
target_include_directories(cw_assetcheck PUBLIC ${tools_dir})
target_link_libraries(cw_assetcheck PUBLIC cw_contentfile pugixml::pugixml)

# The tools run inside the build; the libraries under them keep caches for the life of the
# process, which the leak checker of a sanitizer build would report.
set(run_tool ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
set(ASSETS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/assets)
set(assets_sd ${ASSETS_PACKAGE_DIR}/SD)
set(content_build ${CMAKE_BINARY_DIR}/content)
set(asset_outputs "")

# Bitmap fonts, over every character of the shipped language files.
file(GLOB lang_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/lang/*.json)
list(SORT lang_files)
file(GLOB font_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/fonts/*/*.json)
foreach(recipe ${font_recipes})
  get_filename_component(font ${recipe} NAME_WE)
  get_filename_component(font_dir ${recipe} DIRECTORY)
  get_filename_component(font_atlas ${font_dir} NAME)
  set(page ${content_build}/fonts/${font}.png)
  set(descriptor ${assets_sd}/fonts/${font}.xml)
  add_custom_command(OUTPUT ${page} ${descriptor}
    COMMAND ${run_tool} $<TARGET_FILE:bmfont> --face ${DEJAVU_SANS_BOLD} --recipe ${recipe} --texts ${lang_files}
            -o ${content_build}/fonts
    COMMAND ${CMAKE_COMMAND} -E make_directory ${assets_sd}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${content_build}/fonts/${font}.xml ${descriptor}
    DEPENDS bmfont ${recipe} ${lang_files}
    COMMENT "Rendering the bitmap font ${font}"
    VERBATIM)
  list(APPEND font_pages_${font_atlas} ${page})
  list(APPEND asset_outputs ${descriptor})
endforeach()

# Atlases: every folder of content/art but textures/ and characters/.
file(GLOB art_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/*)
foreach(dir ${art_dirs})
  get_filename_component(name ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR name STREQUAL "textures" OR name STREQUAL "characters")
    continue()
  endif()
  file(GLOB pictures CONFIGURE_DEPENDS ${dir}/*.svg)
  list(SORT pictures)
  add_custom_command(OUTPUT ${assets_sd}/${name}.png ${assets_sd}/${name}.xml ${content_build}/sheets/${name}.png
    COMMAND ${run_tool} $<TARGET_FILE:atlas> -o ${assets_sd}/${name} --sheet ${content_build}/sheets/${name}.png
            ${pictures} ${font_pages_${name}}
    DEPENDS atlas ${pictures} ${font_pages_${name}}
    COMMENT "Packing the atlas ${name}"
    VERBATIM)
  list(APPEND asset_outputs ${assets_sd}/${name}.png)
endforeach()

# The shop's characters: their atlas in a folder of its own, beside their skeletons, and the
# characters file.
set(characters_dir ${assets_sd}/characters)
file(GLOB character_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/characters/*.svg)
list(SORT character_pictures)
add_custom_command(OUTPUT ${characters_dir}/characters.png ${characters_dir}/characters.xml ${content_build}/sheets/characters.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${characters_dir}
  COMMAND ${run_tool} $<TARGET_FILE:atlas> -o ${characters_dir}/characters --sheet ${content_build}/sheets/characters.png
          ${character_pictures}
  DEPENDS atlas ${character_pictures}
  COMMENT "Packing the atlas characters/characters"
  VERBATIM)
list(APPEND asset_outputs ${characters_dir}/characters.png)
file(GLOB character_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/characters/skeleton_*.xml)
foreach(source ${character_files})
  get_filename_component(file ${source} NAME)
  add_custom_command(OUTPUT ${characters_dir}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${characters_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${characters_dir}/${file}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND asset_outputs ${characters_dir}/${file})
endforeach()
add_custom_command(OUTPUT ${assets_sd}/characters.json
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/characters/characters.json ${assets_sd}/characters.json
  DEPENDS ${CMAKE_SOURCE_DIR}/content/characters/characters.json
  VERBATIM)
list(APPEND asset_outputs ${assets_sd}/characters.json)

# Single textures.
file(GLOB_RECURSE texture_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/textures/*.svg)
foreach(source ${texture_sources})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content/art/textures ${source})
  string(REGEX REPLACE "\\.svg$" ".png" rel ${rel})
  add_custom_command(OUTPUT ${assets_sd}/${rel}
    COMMAND ${run_tool} $<TARGET_FILE:atlas> --texture -o ${assets_sd}/${rel} ${source}
    DEPENDS atlas ${source}
    COMMENT "Rendering the texture ${rel}"
    VERBATIM)
  list(APPEND asset_outputs ${assets_sd}/${rel})
endforeach()

# Sounds: synthesised to WAV, encoded to MP3.
file(GLOB sound_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.json)
foreach(recipe ${sound_recipes})
  get_filename_component(sound ${recipe} NAME_WE)
  set(wav ${content_build}/sounds/${sound}.wav)
  set(mp3 ${ASSETS_PACKAGE_DIR}/sounds/${sound}.mp3)
  add_custom_command(OUTPUT ${wav} ${mp3}
    COMMAND ${run_tool} $<TARGET_FILE:synth> ${recipe} ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSETS_PACKAGE_DIR}/sounds
    COMMAND ${LAME_PROGRAM} --quiet --noreplaygain -m m -b 112 ${wav} ${mp3}
    DEPENDS synth ${recipe}
    COMMENT "Synthesising the sound ${sound}"
    VERBATIM)
  list(APPEND asset_outputs ${mp3})
endforeach()

add_custom_target(package_assets ALL DEPENDS ${asset_outputs})
add_dependencies(cobblewick package_assets)

if(TARGET test_tools_atlas)
  target_link_libraries(test_tools_atlas PRIVATE cw_atlas)
endif()
if(TARGET test_tools_fonts)
  target_link_libraries(test_tools_fonts PRIVATE cw_bmfont)
  target_compile_definitions(test_tools_fonts PRIVATE DEJAVU_SANS_BOLD="${DEJAVU_SANS_BOLD}")
endif()
if(TARGET test_tools_sounds)
  target_link_libraries(test_tools_sounds PRIVATE cw_synth)
  target_compile_definitions(test_tools_sounds PRIVATE SOUNDS_BUILD_DIR="${content_build}/sounds"
                                                       SOUNDS_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content/sounds")
  add_dependencies(test_tools_sounds package_assets)
endif()
if(TARGET test_tools_assets)
  target_link_libraries(test_tools_assets PRIVATE cw_assetcheck)
  target_compile_definitions(test_tools_assets PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package"
                                                       CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  add_dependencies(test_tools_assets package_assets)
endif()
if(TARGET test_cobblewick_assets)
  target_compile_definitions(test_cobblewick_assets PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  add_dependencies(test_cobblewick_assets package_assets)
endif()
if(TARGET test_lib_skeleton)
  target_compile_definitions(test_lib_skeleton PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  add_dependencies(test_lib_skeleton package_assets)
endif()
if(TARGET bench_skeleton)
  target_compile_definitions(bench_skeleton PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
  add_dependencies(bench_skeleton package_assets)
endif()
# The game screen's, the board's and the board effects' tests draw with the package's pictures and fonts.
foreach(target test_tesselgrove_game test_cobblewick_game test_tesselgrove_animations test_cobblewick_animations
               test_cobblewick_board bench_board)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE PACKAGE_DIR="${CMAKE_BINARY_DIR}/package")
    add_dependencies(${target} package_assets)
  endif()
endforeach()
if(TARGET test_tools_content)
  target_compile_definitions(test_tools_content PRIVATE ATLAS_TOOL="$<TARGET_FILE:atlas>" BMFONT_TOOL="$<TARGET_FILE:bmfont>"
                                                        SYNTH_TOOL="$<TARGET_FILE:synth>" DEJAVU_SANS_BOLD="${DEJAVU_SANS_BOLD}")
  add_dependencies(test_tools_content atlas bmfont synth)
endif()
