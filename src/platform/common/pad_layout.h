// Joypad 1's layout, the same on every kit. The game reads bits 0..3 as the
// directions and bits 4.. as the pad buttons 1, 2, ...; its defaults read
// button 1 (bit 4) as back, 2 (bit 5) as shot, 8 (bit 11) as slow and 10
// (bit 13) as enter. So the face button players shoot with, A (south), is
// button 2 and the one they go back with, B (east), is button 1; slow sits on
// X (west) and on the right shoulder, under the index finger while the thumb
// shoots; Start is enter.
//
//   bit  pad button  game role  controller
//   0    -           down       d-pad down, left stick down
//   1    -           left       d-pad left, left stick left
//   2    -           right      d-pad right, left stick right
//   3    -           up         d-pad up, left stick up
//   4    1           back       B (east)
//   5    2           shot       A (south)
//   6    3                      Y (north)
//   7    4                      left shoulder
//   8    5                      left trigger
//   9    6                      right trigger
//   10   7                      Back / Select
//   11   8           slow       X (west), right shoulder
//   12   9                      left stick press
//   13   10          enter      Start
//   14   11                     right stick press
//   15   12                     Guide
//
// A pad with no known layout reports its raw buttons 1..12 on bits 4..15 and
// its first stick (and hat) as the directions.
#pragma once

namespace zk {

// The controls of a pad, numbered as the browser's standard gamepad layout.
enum PadPlace {
    pad_south,
    pad_east,
    pad_west,
    pad_north,
    pad_left_shoulder,
    pad_right_shoulder,
    pad_left_trigger,
    pad_right_trigger,
    pad_back,
    pad_start,
    pad_left_stick,
    pad_right_stick,
    pad_up,
    pad_down,
    pad_left,
    pad_right,
    pad_guide,
    pad_place_count
};

inline constexpr int pad_bit[pad_place_count] = {
    5,  4,  11, 6,   // south, east, west, north
    7,  11, 8,  9,   // shoulders, triggers
    10, 13, 12, 14,  // back, start, stick presses
    3,  0,  1,  2,   // d-pad up, down, left, right
    15,              // guide
};

constexpr int pad_raw_first_bit = 4;
constexpr int pad_raw_buttons = 12;

// Of a stick's full travel: a worn stick rests off centre.
constexpr double pad_stick_dead_zone = 10000.0 / 32767.0;

}  // namespace zk
