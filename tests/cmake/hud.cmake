# The real program's heads-up display: destinations shown, the end-of-match banner, the opponent leaving.
foreach(name hud_board hud_leaving hud_victory)
  add_test(NAME real_${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/real/${name}_test.sh)
  set_tests_properties(real_${name} PROPERTIES
    ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 300)
endforeach()
