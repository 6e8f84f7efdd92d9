#include "boss/spells.h"

double spiral_radius, spiral_cx, spiral_cy;
double crush_x, crush_y;
double snow_line;
int flower_core;
int ring_count_a, ring_count_b;
int ring_radius = 35;

void spell_random() {}
void spell_whirl() {}
void spell_spiral() {}
void spell_crush() {}
void spell_snow() {}
void spell_superball() {}
void spell_flower() {}
void spell_rings() {}
void spell_division() {}
