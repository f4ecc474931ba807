// Whole-game figures: a headless bot run of the runner binary (or of several, side by side),
// at each window size, with a cold raster cache (the first launch) and then a warm one. Prints
// one line per run: how fast against real time, what the frame cost, the start, the peak
// memory (the process's own maximum resident set) and the outcome, which must not differ.
//
//   build/bin/bench_bot_run [--frames N] [--sizes 960x540,1920x1080] [--rounds R] [RUNNER...]
//
// Without a RUNNER it measures build/bin/runner beside itself. With R warm rounds, each round
// runs every size and runner once, in turn, so that a machine that drifts (other tenants, its
// clock) weighs on all of them alike; then the median and the range of each figure over the
// rounds close the report.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    long maxRssKb = 0;
    double processSeconds = 0.0;  // from launch to exit, measured here
    nlohmann::json summary;
};

/// A folder of its own under the system's temporary folder.
fs::path freshFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

/// Runs `runner` with `args`, its raster cache in `cache`; the summary is read from its output.
Run runOnce(const fs::path& runner, const std::vector<std::string>& args, const fs::path& cache, const fs::path& out) {
    Run run;
    std::fflush(stdout);  // or the child prints what is still buffered here
    const auto launched = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::FILE* const sink = std::freopen(out.c_str(), "w", stdout);
        if (!sink || !std::freopen("/dev/null", "w", stderr)) ::_exit(127);
        std::vector<char*> argv;
        std::string program = runner.string();
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.processSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    run.maxRssKb = usage.ru_maxrss;
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.summary = nlohmann::json::parse(text, nullptr, false);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.summary.is_object();
    return run;
}

/// `value` in `width` columns, or "-" when there is none.
std::string column(std::optional<double> value, int width, int decimals) {
    char text[32];
    if (value) std::snprintf(text, sizeof text, "%*.*f", width, decimals, *value);
    else std::snprintf(text, sizeof text, "%*s", width, "-");
    return text;
}

/// The summary's figure `key`; none when this build's summary does not have it.
std::optional<double> figure(const nlohmann::json& summary, const char* key) {
    const auto it = summary.find(key);
    if (it == summary.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

/// How many times faster than real time (60 frames a second) the run's frames went.
std::optional<double> realTimeOf(const nlohmann::json& summary, long frames) {
    const std::optional<double> wall = figure(summary, "wall_s");
    if (!wall || *wall <= 0.0) return std::nullopt;
    return static_cast<double>(frames) / 60.0 / *wall;
}

void print(const std::string& runner, const std::string& size, const char* cache, const Run& run, long frames) {
    if (!run.ok) {
        std::printf("%-40s %-10s %-5s failed\n", runner.c_str(), size.c_str(), cache);
        return;
    }
    const nlohmann::json& s = run.summary;
    const std::optional<double> wall = figure(s, "wall_s");
    const std::optional<double> realTime = realTimeOf(s, frames);
    std::printf("%-40s %-10s %-5s %7.1f s %s %s%s %s %s %s %8ld  %s/%s/%s/%s\n", runner.c_str(), size.c_str(), cache,
                run.processSeconds, column(wall, 7, 1).c_str(), column(realTime, 6, 1).c_str(), realTime ? "x" : " ",
                column(figure(s, "sim_us_per_frame"), 7, 1).c_str(), column(figure(s, "render_us_per_frame"), 7, 1).c_str(),
                column(figure(s, "start_ms"), 7, 1).c_str(), run.maxRssKb, column(figure(s, "meter"), 0, 0).c_str(),
                column(figure(s, "coin"), 0, 0).c_str(), column(figure(s, "gem"), 0, 0).c_str(),
                column(figure(s, "deaths"), 0, 0).c_str());
}

/// The median, smallest and largest of `values` as "median (low-high)", or "-" for none.
std::string spread(std::vector<double> values, int decimals) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, median, decimals, values.front(), decimals, values.back());
    return text;
}

/// What the warm rounds of one runner at one size gave.
struct Rounds {
    std::vector<double> realTime;
    std::vector<double> sim;
    std::vector<double> draw;
    std::vector<double> start;
    int failed = 0;

    void add(const Run& run, long frames) {
        if (!run.ok) {
            ++failed;
            return;
        }
        if (const std::optional<double> v = realTimeOf(run.summary, frames)) realTime.push_back(*v);
        if (const std::optional<double> v = figure(run.summary, "sim_us_per_frame")) sim.push_back(*v);
        if (const std::optional<double> v = figure(run.summary, "render_us_per_frame")) draw.push_back(*v);
        if (const std::optional<double> v = figure(run.summary, "start_ms")) start.push_back(*v);
    }
};

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 36000;
    long rounds = 1;
    std::vector<std::string> sizes{"960x540", "1920x1080"};
    std::vector<fs::path> runners;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--sizes" && i + 1 < argc) {
            sizes = split(argv[++i]);
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::strtol(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: %s [--frames N] [--sizes WxH,...] [--rounds R] [RUNNER...]\n", argv[0]);
            return 2;
        } else {
            runners.emplace_back(arg);
        }
    }
    if (runners.empty()) runners.push_back(fs::absolute(fs::path(argv[0])).parent_path() / "runner");
    if (frames <= 0 || rounds <= 0) return 2;

    std::printf("%-40s %-10s %-5s %9s %7s %7s %7s %7s %7s %8s  %s\n", "runner", "window", "cache", "process",
                "loop s", "x real", "sim us", "draw us", "start", "peak KB", "meter/coin/gem/deaths");
    struct Pair {
        std::string size;
        fs::path runner;
        fs::path cache;  // the raster cache, cold for the first run and warm after it
        Rounds warm;
    };
    std::vector<Pair> pairs;
    for (const std::string& size : sizes)
        for (const fs::path& runner : runners) pairs.push_back({size, runner, freshFolder("bench-cache-"), {}});
    bool allRan = true;
    const auto runAt = [&](Pair& pair, const char* state) {
        const fs::path data = freshFolder("bench-data-");
        const std::vector<std::string> args{"--headless", "--autoplay", "--seed", "1",
                                            "--frames", std::to_string(frames), "--window", pair.size,
                                            "--data-dir", data.string(), "--summary"};
        const Run run = runOnce(pair.runner, args, pair.cache, data / "summary.json");
        print(pair.runner.string(), pair.size, state, run, frames);
        allRan = allRan && run.ok;
        std::error_code ec;
        fs::remove_all(data, ec);
        return run;
    };
    for (Pair& pair : pairs) runAt(pair, "cold");
    for (long round = 0; round < rounds; ++round)
        for (Pair& pair : pairs) pair.warm.add(runAt(pair, "warm"), frames);
    if (rounds > 1) {
        std::printf("\nwarm, %ld rounds: median (lowest-highest)\n%-40s %-10s %-24s %-24s %-24s %-24s\n", rounds, "runner",
                    "window", "x real", "sim us", "draw us", "start ms");
        for (const Pair& pair : pairs)
            std::printf("%-40s %-10s %-24s %-24s %-24s %-24s%s\n", pair.runner.string().c_str(), pair.size.c_str(),
                        spread(pair.warm.realTime, 1).c_str(), spread(pair.warm.sim, 1).c_str(),
                        spread(pair.warm.draw, 1).c_str(), spread(pair.warm.start, 1).c_str(),
                        pair.warm.failed ? "  (some runs failed)" : "");
    }
    for (const Pair& pair : pairs) {
        std::error_code ec;
        fs::remove_all(pair.cache, ec);
    }
    return allRan ? 0 : 1;
}
