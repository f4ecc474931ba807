#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

/// A stand-in for `runner --replay FILE --headless --summary` at the verifier's boundary, for
/// tests that need the child to misbehave on purpose. The replay's first line tells it what to do:
///   honest N     prints a verified summary of N metres, exit 0
///   slow N       the same after 50 ms
///   cheat        exit 3 (played, differs from the claim)
///   corrupt      a message on stderr, exit 2
///   loop         spins without end
///   eat          allocates without end
///   chatter      prints without end
///   crash        dies of SIGSEGV
///   unverified   exit 0 with a summary saying "verified": false
///   connect P    tries a TCP connection to 127.0.0.1:P, notes "connected" or "no network"
///   where        notes its folder, HOME and every exported variable, then a summary
/// A replay whose first line is none of these (a real replay file) does what the file `behaviour`
/// in `folder` says (setFakeBehaviour). Notes, and first of all the replay's second line when it has one, are lines appended to `log`.
std::filesystem::path writeFakeRunner(const std::filesystem::path& folder, const std::filesystem::path& log = {});

/// What the fake does with a real replay file, from now on.
void setFakeBehaviour(const std::filesystem::path& folder, const std::string& behaviour);

/// A replay file of this format and game version claiming `meter` metres, with `presses` more
/// inputs to make it larger (its inputs play nothing real: it is for the fake).
std::string aReplayFile(std::int32_t meter, std::size_t presses = 0);
