# The dispatcher fuzzer: built with clang's libFuzzer and sanitizers inside the
# test itself (so a plain ./test.sh needs no extra step), then run for 60 s,
# or 600 s with WB_LONG_TESTS=1.
add_test(NAME dispatch_fuzz
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_dispatch_fuzz.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(dispatch_fuzz PROPERTIES TIMEOUT 1500 LABELS fuzz)
# The match-record fuzzer: arbitrary records read and replayed, on the same
# compiled sources (it runs after the dispatcher fuzzer, which compiles them).
add_test(NAME record_fuzz
  COMMAND ${CMAKE_COMMAND} -E env WB_FUZZ_TARGET=record
          ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_dispatch_fuzz.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(record_fuzz PROPERTIES TIMEOUT 1500 LABELS fuzz DEPENDS dispatch_fuzz)
