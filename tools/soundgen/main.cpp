// soundgen OUTPUT_DIR: writes every game sound clip as a WAV file into OUTPUT_DIR.
// The output depends on nothing but this code: two runs give byte-identical files.

#include <exception>
#include <iostream>

#include "Catalogue.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen OUTPUT_DIR\n";
        return 2;
    }
    try {
        const auto names = soundgen::writeAllClips(argv[1]);
        std::cout << "soundgen: wrote " << names.size() << " clips to " << argv[1] << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
}
