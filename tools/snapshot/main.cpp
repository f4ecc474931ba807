// snapshot SETTINGS.json [--content DIR] [--data DIR] [--window]: photographs every template
// of a folder into picture files under the data folder (the content folder by default).
#include <cstdio>
#include <string>

#include "SnapScene.h"
#include "app/ContentRoot.h"

int main(int argc, char** argv) {
    SnapRun run;
    run.content = contentRoot();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            run.window = true;
        } else if (arg == "--data" && i + 1 < argc) {
            run.data = argv[++i];
        } else if (arg == "--content" && i + 1 < argc) {
            run.content = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && run.settings.empty()) {
            run.settings = arg;
        } else {
            std::fprintf(stderr, "usage: snapshot SETTINGS.json [--content DIR] [--data DIR] [--window]\n");
            return 2;
        }
    }
    if (run.settings.empty()) {
        std::fprintf(stderr, "usage: snapshot SETTINGS.json [--content DIR] [--data DIR] [--window]\n");
        return 2;
    }
    return runSnapshot(run);
}
