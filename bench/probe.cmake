# zanverk-frame-probe: preloaded into the game by bench/window.sh and
# bench/feel.sh to measure the frames the real window shows.
add_library(zanverk-frame-probe MODULE ${CMAKE_CURRENT_LIST_DIR}/frame_probe.cpp)
target_link_libraries(zanverk-frame-probe PRIVATE PkgConfig::SDLKIT ${CMAKE_DL_LIBS})
set_target_properties(zanverk-frame-probe PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                                                               ${CMAKE_BINARY_DIR})
# The key-to-picture trace reads the ship's record: its layout from the game.
target_include_directories(zanverk-frame-probe PRIVATE ${PROJECT_SOURCE_DIR}/src)
