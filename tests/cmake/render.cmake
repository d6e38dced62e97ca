# The drawing checked by its pixels: a probe program run under Xvfb.
pkg_check_modules(RENDER_PROBE REQUIRED IMPORTED_TARGET libpng)
add_executable(probe_sdl ${CMAKE_CURRENT_SOURCE_DIR}/render/probe_sdl.cpp)
target_link_libraries(probe_sdl PRIVATE wb_gfx PkgConfig::RENDER_PROBE)
add_dependencies(probe_sdl textures)
add_test(NAME render_probe
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/render/run_probe.sh $<TARGET_FILE:probe_sdl>
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(render_probe PROPERTIES TIMEOUT 240)

# Frame-time benchmark (not a test): tests/render/bench_frame.sh prints it.
add_executable(bench_frame ${CMAKE_SOURCE_DIR}/tools/bench_frame_sdl.cpp)
target_link_libraries(bench_frame PRIVATE wb_gfx)
add_dependencies(bench_frame textures)

# The real program's window against a scripted peer: chat colours, full
# screen, resizes.
add_test(NAME render_real_display COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/render/real_display_test.sh)
set_tests_properties(render_real_display PROPERTIES
  ENVIRONMENT "WB_BUILD_DIR=${CMAKE_BINARY_DIR}" TIMEOUT 180)
# Ship names on their tiles are lettered at 23 picture pixels or more (about
# 9 window pixels on a 500 x 500 window; docs/graphics.md).
add_test(NAME ship_name_lettering
  COMMAND sh -c "dir=$(mktemp -d) && out=$($<TARGET_FILE:make_textures> ${CMAKE_SOURCE_DIR}/assets/saga.dat \"$dir/1.png\" \"$dir/2.png\" \
    /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf \
    /usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf); rm -rf \"$dir\"; echo \"$out\"; \
    n=$(echo \"$out\" | sed -n 's/.*letters of \\([0-9]*\\) pixels.*/\\1/p'); test -n \"$n\" && test \"$n\" -ge 23")
set_tests_properties(ship_name_lettering PROPERTIES TIMEOUT 60)
