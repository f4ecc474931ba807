// iconpngs: draws the application icon (one SVG) as the square PNGs of a desktop icon theme.
//   iconpngs SVG FOLDER NAME SIZE...   writes FOLDER/<SIZE>x<SIZE>/apps/NAME.png for each SIZE
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/SvgRaster.h"

namespace {

// Rasterises the SVG anew at the wanted size, so no icon is scaled from another. Failures are
// printed here, and the caller needs only the result.
bool writeIcon(const std::filesystem::path& svg, int size, const std::filesystem::path& file) {
    std::string error;
    SDL_Surface* const pixels = engine::rasteriseSvgPixelsAt(svg, size, size, error);
    if (!pixels) {
        std::fprintf(stderr, "iconpngs: %s\n", error.c_str());
        return false;
    }
    // With an error code the call does not throw, and a folder that already exists is no error. If
    // creating it fails, saving is not tried.
    std::error_code made;
    std::filesystem::create_directories(file.parent_path(), made);
    const bool saved = !made && IMG_SavePNG(pixels, file.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "iconpngs: cannot write %s\n", file.c_str());
    SDL_FreeSurface(pixels);
    return saved;
}

}  // namespace

// Sizes are handled in order and the first failure stops the run, so icons already written stay.
// Exits with 2 for bad arguments and 1 for a failed icon.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: iconpngs SVG FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    const std::filesystem::path svg = argv[1];
    const std::filesystem::path folder = argv[2];
    const std::string name = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        // Parsing stops at the first character that is not part of the number, so "48px" yields 48
        // but is refused because the end was not reached.
        const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (problem != std::errc{} || end != text.data() + text.size() || size < 1 || size > 4096) {
            std::fprintf(stderr, "iconpngs: '%s' is not a size in pixels\n", text.c_str());
            return 2;
        }
        const std::string side = std::to_string(size) + "x" + std::to_string(size);
        if (!writeIcon(svg, size, folder / side / "apps" / (name + ".png"))) return 1;
    }
    return 0;
}
