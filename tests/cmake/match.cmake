# The match's life in two real programs: sides left to chance, set-up, ready buttons, next match.
add_test(NAME real_match_sides COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/match_sides_test.sh)
set_tests_properties(real_match_sides PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300
  RUN_SERIAL TRUE)
# The status line above the console, on both ends of two real programs.
add_test(NAME real_status_line COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/status_line_test.sh)
set_tests_properties(real_status_line PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300)
