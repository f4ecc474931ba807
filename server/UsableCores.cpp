/*
 * Works out how many cores the process may keep busy. usableCores starts from the hardware count,
 * prefers the size of the affinity mask when that can be read, then walks from the process's
 * cgroup folder up to /sys/fs/cgroup and keeps the smallest quota found. A cpu.max that is missing
 * or sets no quota leaves the figure as it is.
 */
#include "server/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace server {

namespace {

/// The cgroup v2 folder of this process, from /proc/self/cgroup ("0::/some/path").
std::string ownCgroupFolder() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("0::")) return "/sys/fs/cgroup" + line.substr(3);
    return "/sys/fs/cgroup";
}

// Accepts the text only when all of it is one positive number, so "max", "5x", "0" and an empty
// text give nothing. This also keeps a zero period from becoming a divisor in quotaCores.
std::optional<long long> number(const std::string_view text) {
    long long value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<unsigned> quotaCores(const std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view period = cpuMax.substr(space + 1);
    while (!period.empty() && (period.back() == '\n' || period.back() == ' ')) period.remove_suffix(1);
    const std::optional<long long> quota = number(cpuMax.substr(0, space));
    const std::optional<long long> each = number(period);
    if (!quota || !each) return std::nullopt;  // "max": no quota
    // Rounds up: "150000 100000" gives (150000 + 99999) / 100000 = 2, and "50000 100000" gives 1.
    return static_cast<unsigned>(std::max<long long>(1, (*quota + *each - 1) / *each));
}

unsigned usableCores() {
    unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) cores = static_cast<unsigned>(CPU_COUNT(&mask));
    // The quota of this cgroup and of every cgroup above it bounds the process.
    for (std::string folder = ownCgroupFolder(); folder.size() >= std::string("/sys/fs/cgroup").size();) {
        std::ifstream in(folder + "/cpu.max");
        std::stringstream text;
        text << in.rdbuf();
        if (const std::optional<unsigned> quota = in ? quotaCores(text.str()) : std::nullopt) cores = std::min(cores, *quota);
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos || folder == "/sys/fs/cgroup") break;
        // Moves to the parent: /sys/fs/cgroup/a/b becomes /sys/fs/cgroup/a, until the root itself
        // has been read.
        folder.resize(slash);
    }
    return std::max(1U, cores);
}

}  // namespace server
