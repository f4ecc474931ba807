#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

/// How a program answers one command line: its exit code and the start of its standard output.
struct CommandLineAnswer {
    const char* args;
    int exitCode;
    std::string standardOutput;  ///< what the standard output starts with; empty: nothing at all
};

/// Runs `program` with each case's arguments through the shell, its error output dropped, and
/// checks the answer.
inline void expectCommandLineAnswers(const std::string& program, const std::vector<CommandLineAnswer>& cases) {
    for (const CommandLineAnswer& c : cases) {
        std::FILE* const pipe = popen((program + " " + c.args + " 2>/dev/null").c_str(), "r");
        ASSERT_TRUE(pipe) << c.args;
        std::string output;
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << c.args;
        if (c.standardOutput.empty()) EXPECT_EQ(output, "") << c.args;
        else EXPECT_TRUE(output.starts_with(c.standardOutput)) << c.args << ": " << output;
    }
}
