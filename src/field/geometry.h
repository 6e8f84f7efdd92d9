// Shared constants of the field's geometry.
#pragma once

constexpr double PI = 3.1415926535898;

// The play field, in field coordinates.
constexpr double FIELD_W = 384;
constexpr double FIELD_H = 448;
