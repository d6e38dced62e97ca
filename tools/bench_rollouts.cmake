# The speed of random playouts for a computer opponent's search (no window, no sockets).
add_executable(bench_rollouts ${CMAKE_SOURCE_DIR}/tools/bench_rollouts.cpp)
target_link_libraries(bench_rollouts PRIVATE wb_core)
target_compile_definitions(bench_rollouts PRIVATE WB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
