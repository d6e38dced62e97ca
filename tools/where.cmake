# A small helper for the real-program tests: window positions of the game's objects.
add_executable(where ${CMAKE_SOURCE_DIR}/tools/where.cpp)
target_link_libraries(where PRIVATE wb_core PkgConfig::SDLGL)
