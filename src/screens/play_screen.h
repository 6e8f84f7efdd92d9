// The play picture, the board around the field, and the standard text style.
#pragma once

// The field's top-left corner in the window.
constexpr int FIELD_X = 32;
constexpr int FIELD_Y = 16;

void graph_play();
void graph_bright();
void graph_back();
void graph_board();
void graph_frame();
void font_standard();
