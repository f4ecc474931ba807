#pragma once

#include <cmath>

/// Whole metres of a run: the nearest integer, halves going to the even neighbour.
inline int roundMeter(float meter) { return static_cast<int>(std::lrint(static_cast<double>(meter))); }
