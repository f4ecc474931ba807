/*
 * Works out how many threads are worth running. The count starts from the hardware, is replaced by
 * the affinity mask when that can be read, and is then lowered by each CPU quota found on the way
 * up the cgroup tree. Anything unreadable leaves the count as it was.
 */
#include "engine/jobs/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <thread>

namespace engine {

namespace {

std::optional<unsigned long long> number(std::string_view text) {
    unsigned long long value = 0;
    // The whole text must be digits, so "max" or a number with a tail gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A file that cannot be opened gives an empty line, which coresOfCpuMax reads as no quota.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

/// The process's cgroup (v2) as a path under /sys/fs/cgroup; empty when it has none.
std::string ownCgroup() {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("0::", 0) == 0) return line.substr(3);
    return {};
}

}  // namespace

std::optional<unsigned> coresOfCpuMax(const std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view periodText = text.substr(space + 1);
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' ')) periodText.remove_suffix(1);
    const std::optional<unsigned long long> quota = number(text.substr(0, space));
    const std::optional<unsigned long long> period = number(periodText);
    if (!quota || !period || *period == 0) return std::nullopt;
    // Rounds up: 250000 over 100000 gives 349999 / 100000 = 3.
    return static_cast<unsigned>(std::max<unsigned long long>(1, (*quota + *period - 1) / *period));
}

unsigned usableCores() {
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) cores = static_cast<unsigned>(CPU_COUNT(&mask));
    // Every cgroup from the process's own up to the root may hold a quota; the least one holds.
    std::string group = ownCgroup();
    while (!group.empty()) {
        if (const std::optional<unsigned> quota = coresOfCpuMax(firstLine("/sys/fs/cgroup" + group + "/cpu.max")))
            cores = std::min(cores, *quota);
        if (group == "/") break;
        const std::size_t slash = group.find_last_of('/');
        // Steps to the parent: "/a/b", "/a", then "/", where the loop ends after reading it.
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return std::max(1U, cores);
}

unsigned spareCores(const unsigned busy, const unsigned most) {
    const unsigned cores = usableCores();
    // Compared before subtracting, as unsigned values would wrap: one core with two busy threads
    // gives 0.
    return std::min(cores > busy ? cores - busy : 0U, most);
}

}  // namespace engine
