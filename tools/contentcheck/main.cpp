// contentcheck [CONTENT_DIR]: loads every template, layout and catalogue of the content folder
// and checks every name the game asks for. Prints each problem; exits 1 when there is any.
#include <cstdio>
#include <filesystem>

#include "NameCheck.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: contentcheck [CONTENT_DIR]\n");
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(RUNNER_CONTENT_DIR);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "contentcheck: %s is not a folder\n", dir.c_str());
        return 2;
    }
    const auto problems = checkContent(dir);
    for (const auto& problem : problems) std::printf("%s\n", problem.c_str());
    if (!problems.empty()) {
        std::printf("contentcheck: %zu problem(s) in %s\n", problems.size(), dir.c_str());
        return 1;
    }
    std::printf("contentcheck: %s is good\n", dir.c_str());
    return 0;
}
