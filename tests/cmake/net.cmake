# The real server against scripted TCP clients (about 30 s: it waits out a silent client).
add_test(NAME real_net_peer COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/net_peer_test.sh)
set_tests_properties(real_net_peer PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300)
