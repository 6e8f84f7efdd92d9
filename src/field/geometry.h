// The field's geometry: its size, and where it lies in the window.
#pragma once

constexpr double PI = 3.1415926535898;

// The play field, in field coordinates.
constexpr double FIELD_W = 384;
constexpr double FIELD_H = 448;

// The field's top-left corner in the window: every draw of the field adds it.
constexpr int FIELD_X = 32;
constexpr int FIELD_Y = 16;
