#pragma once

// Sine and exponentials made of plain IEEE arithmetic, so the clips come out byte-identical
// whatever maths library the tool is linked with.

#include <cmath>

namespace soundgen {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2*pi*cycles).
inline double sineCycles(double cycles) {
    double x = cycles - std::floor(cycles);  // [0, 1)
    // Fold onto a quarter wave: sin is odd around 0.5 and symmetric around 0.25.
    double sign = 1.0;
    if (x >= 0.5) {
        x -= 0.5;
        sign = -1.0;
    }
    if (x > 0.25) x = 0.5 - x;  // now in [0, 0.25]
    const double a = 2.0 * kPi * x;  // [0, pi/2]
    const double a2 = a * a;
    // Taylor series to a^15: error below 1e-12 on [0, pi/2].
    double p = 1.0 / 1307674368000.0;
    p = p * -a2 + 1.0 / 6227020800.0;
    p = p * -a2 + 1.0 / 39916800.0;
    p = p * -a2 + 1.0 / 362880.0;
    p = p * -a2 + 1.0 / 5040.0;
    p = p * -a2 + 1.0 / 120.0;
    p = p * -a2 + 1.0 / 6.0;
    p = p * -a2 + 1.0;
    return sign * a * p;
}

// 2^x.
inline double exp2Det(double x) {
    const double whole = std::floor(x);
    const double f = x - whole;  // [0, 1)
    // 2^f = e^(f ln2), Taylor series to the 13th power: relative error below 1e-13.
    const double y = f * 0.69314718055994530942;
    double p = 1.0;
    for (int k = 13; k >= 1; --k) p = 1.0 + p * y / k;
    return std::ldexp(p, static_cast<int>(whole));
}

// log2(x) for x > 0.
inline double log2Det(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = 0.0;
    for (int k = 21; k >= 1; k -= 2) p = p * s2 + 1.0 / k;
    return exponent + 2.0 * s * p * 1.44269504088896340736;
}

inline double expDet(double x) { return exp2Det(x * 1.44269504088896340736); }

inline double dbToGain(double db) { return exp2Det(db / 20.0 * 3.32192809488736234787); }

}  // namespace soundgen
