# The match's life in two real programs: sides left to chance, set-up, ready buttons, next match.
add_test(NAME real_match_sides COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/match_sides_test.sh)
set_tests_properties(real_match_sides PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300
  RUN_SERIAL TRUE)
