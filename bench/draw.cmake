# zanverk-bench-draw: N turned, filtered 20 x 20 sprites over a background at
# alpha 64, through the kit and through SDL's own software renderer.
find_package(benchmark REQUIRED)
add_executable(zanverk-bench-draw ${CMAKE_CURRENT_LIST_DIR}/draw.cpp)
target_link_libraries(zanverk-bench-draw PRIVATE zanverk_kit_sdl benchmark::benchmark)
