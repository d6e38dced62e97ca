# The computer players' arena, headless: a short run of the default level against chance.
add_test(NAME arena_short COMMAND bash ${CMAKE_SOURCE_DIR}/tests/arena/short_arena_test.sh)
set_tests_properties(arena_short PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 900)
