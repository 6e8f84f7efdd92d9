// The values the spell routines keep from one frame to the next.
#include "boss/spells.h"

double spiral_radius, spiral_cx, spiral_cy;
double crush_x, crush_y;
double snow_line;
int flower_core;
int ring_count_a, ring_count_b;
int ring_radius = 35;
