# zanverk-dodger: a scripted player that dodges a spell's bullets, for the
# replay link's sizes on games like a person's (docs/replays.md).
add_executable(zanverk-dodger ${CMAKE_CURRENT_LIST_DIR}/dodger.cpp)
target_link_libraries(zanverk-dodger PRIVATE zanverk_replay zanverk_game zanverk_kit_test)
