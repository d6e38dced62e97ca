# Board input in the real program: clicks under Xvfb against a scripted peer on 127.0.0.1.
add_test(NAME real_board_clicks COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/board_clicks_test.sh)
set_tests_properties(real_board_clicks PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300
  RUN_SERIAL TRUE)
