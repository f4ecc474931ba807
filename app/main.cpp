#include <langinfo.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

namespace {

/// The window's Vietnamese title reaches X11 through the C library's multibyte conversion,
/// which in the "C" locale cannot carry it: the character type is the user's when that is
/// UTF-8, else C.UTF-8. Numbers and collation stay in the "C" locale.
void useUtf8Characters() {
    const char* const chosen = std::setlocale(LC_CTYPE, "");
    if (chosen && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C");
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    useUtf8Characters();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "runner: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts("runner " RUNNER_VERSION);
        return 0;
    }
    return runGame(parsed.options, started);
}
