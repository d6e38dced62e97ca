# Tests of the real program: the executable in build/run under private X servers.
set(REAL_DIR ${CMAKE_SOURCE_DIR}/tests/real)
foreach(name usage no_display truncated_data oversized_data escape two_programs
    net_stall connect_wait crossing plain_peer_match bots computer_window play_computer
    waiting_screen fit replay)
  add_test(NAME real_${name} COMMAND bash ${REAL_DIR}/${name}_test.sh)
  set_tests_properties(real_${name} PROPERTIES
    ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 300)
endforeach()
# Two programs at once, each on its own display; the crossing rounds need
# both clicks to land together, which another test on the two cores would
# spread apart.
set_tests_properties(real_two_programs real_crossing PROPERTIES RUN_SERIAL TRUE)
