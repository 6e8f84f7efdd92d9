#include "screens/play_screen.h"

void graph_play() {}
void graph_bright() {}
void graph_back() {}
void graph_board() {}
void graph_frame() {}
void font_standard() {}
