// The nine spell patterns and the values they keep across frames.
#pragma once

extern double spiral_radius, spiral_cx, spiral_cy;  // the spiral's emitter path
extern double crush_x, crush_y;                     // the crush's saved point
extern double snow_line;                            // where snow settles
extern int flower_core;                             // slot of the flower's core
extern int ring_count_a, ring_count_b;              // rings fired this period
extern int ring_radius;                             // radius of the next pair of rings

void spell_random();
void spell_whirl();
void spell_spiral();
void spell_crush();
void spell_snow();
void spell_superball();
void spell_flower();
void spell_rings();
void spell_division();
