# A scripted match between two real programs under private X servers.
add_test(NAME real_play_match COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/play_match_test.sh)
set_tests_properties(real_play_match PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300
  RUN_SERIAL TRUE)
