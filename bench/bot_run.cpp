// Whole-game figures: a headless bot run of the runner binary (or of several, side by side),
// at each window size, with a cold raster cache (the first launch) and then a warm one. Prints
// one line per run: how fast against real time, what the frame cost, the start, the peak
// memory (the process's own maximum resident set) and the outcome, which must not differ.
//
//   build/bin/bench_bot_run [--frames N] [--sizes 960x540,1920x1080] [RUNNER...]
//
// Without a RUNNER it measures build/bin/runner beside itself.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

void print(const std::string& runner, const std::string& size, const char* cache, const Run& run, long frames) {
    if (!run.ok) {
        std::printf("%-40s %-10s %-5s failed\n", runner.c_str(), size.c_str(), cache);
        return;
    }
    const nlohmann::json& s = run.summary;
    const std::optional<double> wall = figure(s, "wall_s");
    std::optional<double> realTime;
    if (wall && *wall > 0.0) realTime = static_cast<double>(frames) / 60.0 / *wall;
    std::printf("%-40s %-10s %-5s %7.1f s %s %s%s %s %s %s %8ld  %s/%s/%s/%s\n", runner.c_str(), size.c_str(), cache,
                run.processSeconds, column(wall, 7, 1).c_str(), column(realTime, 6, 1).c_str(), realTime ? "x" : " ",
                column(figure(s, "sim_us_per_frame"), 7, 1).c_str(), column(figure(s, "render_us_per_frame"), 7, 1).c_str(),
                column(figure(s, "start_ms"), 7, 1).c_str(), run.maxRssKb, column(figure(s, "meter"), 0, 0).c_str(),
                column(figure(s, "coin"), 0, 0).c_str(), column(figure(s, "gem"), 0, 0).c_str(),
                column(figure(s, "deaths"), 0, 0).c_str());
}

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
    std::vector<std::string> sizes{"960x540", "1920x1080"};
    std::vector<fs::path> runners;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--sizes" && i + 1 < argc) {
            sizes = split(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: %s [--frames N] [--sizes WxH,...] [RUNNER...]\n", argv[0]);
            return 2;
        } else {
            runners.emplace_back(arg);
        }
    }
    if (runners.empty()) runners.push_back(fs::absolute(fs::path(argv[0])).parent_path() / "runner");
    if (frames <= 0) return 2;

    std::printf("%-40s %-10s %-5s %9s %7s %7s %7s %7s %7s %8s  %s\n", "runner", "window", "cache", "process",
                "loop s", "x real", "sim us", "draw us", "start", "peak KB", "meter/coin/gem/deaths");
    bool allRan = true;
    for (const std::string& size : sizes)
        for (const fs::path& runner : runners) {
            const fs::path cache = freshFolder("bench-cache-");
            const std::string shown = runner.string();
            for (const char* state : {"cold", "warm"}) {
                const fs::path data = freshFolder("bench-data-");
                const std::vector<std::string> args{"--headless", "--autoplay", "--seed", "1",
                                                    "--frames", std::to_string(frames), "--window", size,
                                                    "--data-dir", data.string(), "--summary"};
                const Run run = runOnce(runner, args, cache, data / "summary.json");
                print(shown, size, state, run, frames);
                allRan = allRan && run.ok;
                std::error_code ec;
                fs::remove_all(data, ec);
            }
            std::error_code ec;
            fs::remove_all(cache, ec);
        }
    return allRan ? 0 : 1;
}
