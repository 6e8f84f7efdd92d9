// The play picture and the board around the field.
#pragma once

void graph_play();
void graph_bright();
void graph_back();
void graph_board();
void graph_frame();
