# The game's pictures: painted at build time from the data file's atlas cells.
pkg_check_modules(TEXTURE_TOOL REQUIRED IMPORTED_TARGET sdl SDL_ttf libpng)
add_executable(make_textures ${CMAKE_SOURCE_DIR}/tools/make_textures.cpp)
target_link_libraries(make_textures PRIVATE wb_core PkgConfig::TEXTURE_TOOL)

set(LETTERING_REGULAR /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf)
set(LETTERING_BOLD /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf)
set(LETTERING_NARROW_BOLD /usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/run/Texture1.png ${CMAKE_BINARY_DIR}/run/Texture2.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/run
  COMMAND make_textures ${CMAKE_SOURCE_DIR}/assets/saga.dat
          ${CMAKE_BINARY_DIR}/run/Texture1.png ${CMAKE_BINARY_DIR}/run/Texture2.png
          ${LETTERING_REGULAR} ${LETTERING_BOLD} ${LETTERING_NARROW_BOLD}
  DEPENDS make_textures ${CMAKE_SOURCE_DIR}/assets/saga.dat
  COMMENT "Painting the texture atlases from the data file")
add_custom_target(textures DEPENDS ${CMAKE_BINARY_DIR}/run/Texture1.png ${CMAKE_BINARY_DIR}/run/Texture2.png)
# The game's folder gets the pictures too. Its target may be defined after
# this file is read, so the dependency is added once the directory is done.
if(TARGET game_folder)
  add_dependencies(game_folder textures)
else()
  cmake_language(DEFER CALL add_dependencies game_folder textures)
endif()
