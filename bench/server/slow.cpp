// Slow clients for the game server, on loopback: connections that hold a place and never finish
// a request, from many source addresses (127.0.0.0/8 is all loopback).
//   bench_server_slow --port P --first 2 --addresses 20 --per-address 25 --seconds S
//       per-address connections from each of 127.0.0.FIRST .. FIRST+ADDRESSES-1; half never
//       start TLS, half finish TLS and send a request head one byte every 3 s. A connection the
//       server closes is opened again. Prints one JSON line: connections held, opened, closed by
//       the server. Bounded: stops after S seconds.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/RawConnection.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string argument(const std::vector<std::string>& args, const std::string& flag, const std::string& fallback) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : fallback;
}

struct Counts {
    std::atomic<long> opened = 0;
    std::atomic<long> closedByServer = 0;
    std::atomic<long> held = 0;
};

void holdOne(const std::string& from, const int port, const bool tls, const Clock::time_point end, Counts& counts) {
    const std::string head = "POST /player/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60\r\n";
    while (Clock::now() < end) {
        RawConnection connection(from, port, tls);
        ++counts.opened;
        bool open = connection.open();
        if (open) ++counts.held;
        for (std::size_t at = 0; open && Clock::now() < end; ++at) {
            if (tls && !connection.send(head.substr(at % head.size(), 1))) open = false;
            // Three seconds, or less at the end of the run.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (open && connection.closedWithin(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(3000))))
                open = false;
        }
        if (Clock::now() < end) ++counts.closedByServer;
        if (connection.open()) --counts.held;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // as a client would, not at once
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: bench_server_slow --port P --first N --addresses A --per-address C --seconds S\n");
        return 2;
    }
    const int port = std::stoi(argument(args, "--port", "8443"));
    const int first = std::stoi(argument(args, "--first", "2"));
    const int addresses = std::clamp(std::stoi(argument(args, "--addresses", "20")), 1, 250);
    const int perAddress = std::clamp(std::stoi(argument(args, "--per-address", "25")), 1, 1000);
    const double seconds = std::min(600.0, std::stod(argument(args, "--seconds", "10")));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Counts counts;
    std::vector<std::thread> threads;
    for (int a = 0; a < addresses; ++a)
        for (int c = 0; c < perAddress; ++c)
            threads.emplace_back(holdOne, "127.0.0." + std::to_string(first + a), port, c % 2 == 1, end, std::ref(counts));
    // Report how many are held once they had time to connect.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds / 2, 2.0)));
    const long heldEarly = counts.held;
    for (auto& thread : threads) thread.join();
    std::printf("{\"what\": \"slow\", \"connections\": %d, \"held_after_start\": %ld, \"opened\": %ld, "
                "\"closed_by_server\": %ld}\n",
                addresses * perAddress, heldEarly, counts.opened.load(), counts.closedByServer.load());
    return 0;
}
