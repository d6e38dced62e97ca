# Two computer players with their own search budgets against each other, to compare search ideas.
add_executable(level_duel ${CMAKE_SOURCE_DIR}/tools/level_duel.cpp)
target_link_libraries(level_duel PRIVATE wb_core)
