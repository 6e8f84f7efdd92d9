/*
 * Hands control to game_main and returns its result as the exit code.
 */
#include "core/frame.h"

int main() {
    return game_main();
}
