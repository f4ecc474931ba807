#pragma once

/// The range a catalogue's authored price keeps to: never below 0 (a negative price would pay
/// the buyer), and far above anything the shop sells.
inline constexpr double kLeastPrice = 0;
inline constexpr double kMostPrice = 1'000'000;
