// Whole-game figures: a headless bot run of the runner binary (or of several, side by side),
// at each window size, with a cold raster cache (the first launch) and then a warm one. Prints
// one line per run, and what each column counts:
//
//   process   seconds from launch to exit, measured here (start and shutdown included)
//   loop s    the summary's wall_s: real time spent in frames
//   x real    how many times faster than real time (60 frames a second) the frames went
//   cpu us    the summary's cpu_us_per_frame: CPU time of every thread of the process, a frame
//   draw %    the share of the process's CPU time its drawing threads took (runner-draw),
//             read here from /proc while it runs
//   sim us    the summary's sim_us_per_frame: the loop thread's CPU time without its render stage
//   rec us    the summary's render_us_per_frame: the loop thread's CPU time recording the frame
//             (the drawing itself is on the drawing threads)
//   start     the summary's start_ms: from the process's start to its first frame drawn
//   peak KB   the process's maximum resident set
// and the outcome, which must not differ.
//
//   build/bin/bench_bot_run [--frames N] [--sizes 960x540,1920x1080] [--rounds R] [RUNNER...]
//
// Without a RUNNER it measures build/bin/runner beside itself. With R rounds, each round
// starts every size and runner once cold (a fresh raster cache, 600 frames at most: the start
// is what counts) and once warm (the whole run), in turn, so that a machine that drifts (other
// tenants, its clock) weighs on all of them alike; then the median and the range of each
// figure over the rounds close the report.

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
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    long maxRssKb = 0;
    double processSeconds = 0.0;  // from launch to exit, measured here
    std::optional<double> drawShare;  // of the process's CPU time, on its drawing threads
    nlohmann::json summary;
};

std::string readText(const fs::path& file) {
    // A thread that ends while its /proc file is read fails the read ("No such process"):
    // nothing is read of it then.
    try {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

/// CPU ticks each thread of a process has used so far, the drawing threads' apart.
struct ThreadTicks {
    std::map<long, long long> all;   // thread id -> ticks
    std::map<long, long long> draw;

    void sample(pid_t pid) {
        std::error_code ec;
        // Stepped with an error code: the process may end while its threads are listed.
        for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end; it.increment(ec)) {
            const fs::directory_entry& task = *it;
            const std::string stat = readText(task.path() / "stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(stat.substr(close + 2));
            std::string field;
            long long utime = 0, stime = 0;
            // Fields after the name: state is the 3rd of stat, utime the 14th and stime the 15th.
            for (int i = 3; i <= 15 && fields >> field; ++i) {
                if (i == 14) utime = std::atoll(field.c_str());
                if (i == 15) stime = std::atoll(field.c_str());
            }
            const long tid = std::atol(task.path().filename().c_str());
            all[tid] = utime + stime;
            if (readText(task.path() / "comm").rfind("runner-draw", 0) == 0) draw[tid] = utime + stime;
        }
    }
    std::optional<double> drawShare() const {
        long long total = 0, drawing = 0;
        for (const auto& [tid, ticks] : all) total += ticks;
        for (const auto& [tid, ticks] : draw) drawing += ticks;
        if (total <= 0) return std::nullopt;
        return static_cast<double>(drawing) / static_cast<double>(total);
    }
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
    ThreadTicks ticks;
    // Sampled until it ends: what the last 50 ms add is not counted.
    while (true) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0) return run;
        ticks.sample(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.drawShare = ticks.drawShare();
    run.processSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    run.maxRssKb = usage.ru_maxrss;
    run.summary = nlohmann::json::parse(readText(out), nullptr, false);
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

/// The draw share in percent, or "-".
std::string drawColumn(const Run& run) {
    char text[32];
    if (run.drawShare) std::snprintf(text, sizeof text, "%6.1f", *run.drawShare * 100.0);
    else std::snprintf(text, sizeof text, "%6s", "-");
    return text;
}

void print(const std::string& runner, const std::string& size, const char* cache, const Run& run, long frames) {
    if (!run.ok) {
        std::printf("%-40s %-10s %-5s failed\n", runner.c_str(), size.c_str(), cache);
        return;
    }
    const nlohmann::json& s = run.summary;
    const std::optional<double> wall = figure(s, "wall_s");
    const std::optional<double> realTime = realTimeOf(s, frames);
    std::printf("%-40s %-10s %-5s %7.2f s %s %s%s %s %s %s %s %s %8ld  %s/%s/%s/%s\n", runner.c_str(), size.c_str(), cache,
                run.processSeconds, column(wall, 7, 1).c_str(), column(realTime, 6, 1).c_str(), realTime ? "x" : " ",
                column(figure(s, "cpu_us_per_frame"), 7, 1).c_str(), drawColumn(run).c_str(),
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

/// What the rounds of one runner at one size gave.
struct Rounds {
    std::vector<double> realTime;
    std::vector<double> cpu;
    std::vector<double> drawShare;
    std::vector<double> record;
    std::vector<double> start;
    std::vector<double> process;
    std::vector<double> peakMb;
    int failed = 0;

    void add(const Run& run, long frames) {
        if (!run.ok) {
            ++failed;
            return;
        }
        if (const std::optional<double> v = realTimeOf(run.summary, frames)) realTime.push_back(*v);
        if (const std::optional<double> v = figure(run.summary, "cpu_us_per_frame")) cpu.push_back(*v);
        if (run.drawShare) drawShare.push_back(*run.drawShare * 100.0);
        if (const std::optional<double> v = figure(run.summary, "render_us_per_frame")) record.push_back(*v);
        if (const std::optional<double> v = figure(run.summary, "start_ms")) start.push_back(*v);
        process.push_back(run.processSeconds * 1000.0);
        peakMb.push_back(static_cast<double>(run.maxRssKb) / 1024.0);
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

    std::printf("%-40s %-10s %-5s %9s %7s %7s %7s %6s %7s %7s %7s %8s  %s\n", "runner", "window", "cache", "process",
                "loop s", "x real", "cpu us", "draw %", "sim us", "rec us", "start", "peak KB", "meter/coin/gem/deaths");
    struct Pair {
        std::string size;
        fs::path runner;
        fs::path cache;  // the raster cache, warm once the first cold run filled it
        Rounds cold;
        Rounds warm;
    };
    std::vector<Pair> pairs;
    for (const std::string& size : sizes)
        for (const fs::path& runner : runners) pairs.push_back({size, runner, {}, {}, {}});
    bool allRan = true;
    const long coldFrames = std::min(frames, 600L);
    const auto runAt = [&](Pair& pair, const char* state, const fs::path& cache, long count) {
        const fs::path data = freshFolder("bench-data-");
        const std::vector<std::string> args{"--headless", "--autoplay", "--seed", "1",
                                            "--frames", std::to_string(count), "--window", pair.size,
                                            "--data-dir", data.string(), "--summary"};
        const Run run = runOnce(pair.runner, args, cache, data / "summary.json");
        print(pair.runner.string(), pair.size, state, run, count);
        allRan = allRan && run.ok;
        std::error_code ec;
        fs::remove_all(data, ec);
        return run;
    };
    for (long round = 0; round < rounds; ++round)
        for (Pair& pair : pairs) {
            // Each cold start on a cache of its own; the last one is kept for the warm runs.
            std::error_code ec;
            if (!pair.cache.empty()) fs::remove_all(pair.cache, ec);
            pair.cache = freshFolder("bench-cache-");
            pair.cold.add(runAt(pair, "cold", pair.cache, coldFrames), coldFrames);
            pair.warm.add(runAt(pair, "warm", pair.cache, frames), frames);
        }
    if (rounds > 1) {
        std::printf("\n%ld rounds: median (lowest-highest)\n%-40s %-10s %-5s %-20s %-20s %-20s %-20s %-20s %-22s %-20s\n",
                    rounds, "runner", "window", "cache", "x real", "cpu us", "draw %", "rec us", "start ms", "process ms",
                    "peak MB");
        for (const Pair& pair : pairs)
            for (const auto& [state, r] : {std::pair<const char*, const Rounds*>{"cold", &pair.cold}, {"warm", &pair.warm}})
                std::printf("%-40s %-10s %-5s %-20s %-20s %-20s %-20s %-20s %-22s %-20s%s\n", pair.runner.string().c_str(),
                            pair.size.c_str(), state, spread(r->realTime, 1).c_str(), spread(r->cpu, 1).c_str(),
                            spread(r->drawShare, 1).c_str(), spread(r->record, 1).c_str(), spread(r->start, 1).c_str(),
                            spread(r->process, 1).c_str(), spread(r->peakMb, 1).c_str(),
                            r->failed ? "  (some runs failed)" : "");
    }
    for (const Pair& pair : pairs) {
        std::error_code ec;
        fs::remove_all(pair.cache, ec);
    }
    return allRan ? 0 : 1;
}
