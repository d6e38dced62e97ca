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
# Two real programs joined through a relay that is killed and started again:
# they resume in the set-up, a fight and a pause, and end when the wait runs out.
add_test(NAME real_resume COMMAND bash ${REAL_DIR}/resume_test.sh)
set_tests_properties(real_resume PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 400
  RUN_SERIAL TRUE)
# A deliberate leave ends the other end at once; an older peer is never waited for.
add_test(NAME real_resume_leave COMMAND bash ${REAL_DIR}/resume_leave_test.sh)
set_tests_properties(real_resume_leave PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300)
# A killed window started again from its record resumes with the computer player.
add_test(NAME real_restart COMMAND bash ${REAL_DIR}/restart_test.sh)
set_tests_properties(real_restart PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 300)
# Two computer players through a relay: cut twice, resumed, matches finished.
add_test(NAME real_bots_resume COMMAND bash ${REAL_DIR}/bots_resume_test.sh)
set_tests_properties(real_bots_resume PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
  TIMEOUT 400)
