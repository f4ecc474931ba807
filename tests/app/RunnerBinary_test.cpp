// Runs the real game binary the way a person or CI would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

Result runRunner(const std::string& args) {
    Result result;
    const std::string command = std::string(RUNNER_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string lastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(RunnerBinary, HeadlessRunPrintsItsSummaryLast) {
    const Result r = runRunner("--headless --frames 600 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json summary = nlohmann::json::parse(lastLine(r.output));
    EXPECT_EQ(summary.at("frames"), 600);
    EXPECT_TRUE(summary.at("state").is_string());
    EXPECT_GT(summary.at("cpu_us_per_frame").get<double>(), 0.0);
}

TEST(RunnerBinary, UnknownFlagIsAClearErrorAndNonZeroExit) {
    const Result r = runRunner("--headless --fly");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("unknown option '--fly'"), std::string::npos) << r.output;
}

}  // namespace
