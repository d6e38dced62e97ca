# The real program refuses a bad command line before it opens any window.
add_test(NAME options_real_usage
  COMMAND sh -c "out=$($<TARGET_FILE:warboard> -x 2>&1); code=$?; \
    test $code -eq 255 || { echo \"exit $code\"; exit 1; }; \
    printf '%s\\n' \"$out\" | head -1 | grep -qx 'Usage: .*warboard \\[-s|-c:<server>\\] \\[-P:<port>\\] \\[-n:<name>\\] \\[-f\\]' \
      || { echo \"$out\"; exit 1; }; \
    $<TARGET_FILE:warboard> -p:abc >/dev/null 2>&1; test $? -eq 255 || exit 1; \
    $<TARGET_FILE:warboard> -n: >/dev/null 2>&1; test $? -eq 255")
set_tests_properties(options_real_usage PROPERTIES TIMEOUT 30
  ENVIRONMENT "DISPLAY=;SDL_VIDEODRIVER=")
