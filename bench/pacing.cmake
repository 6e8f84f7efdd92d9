# zanverk-bench-pacing: the frame interval of the kit's own limiter.
add_executable(zanverk-bench-pacing ${CMAKE_CURRENT_LIST_DIR}/pacing.cpp)
target_link_libraries(zanverk-bench-pacing PRIVATE zanverk_kit_sdl)
