// Feeds arbitrary bytes to the content loader as a template file: the JSON reader, the object
// tree reader and every field codec of the engine's components. Any input must end in a
// template or in content errors, never in a crash, a hang or a sanitizer report.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Log.h"

namespace {

/// A content root of the process's own with one sprite templates can name.
const std::filesystem::path& contentRoot() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("runner-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "templates");
        std::filesystem::create_directories(made / "sprites");
        std::ofstream(made / "sprites/dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
        return made;
    }();
    return root;
}

/// Keeps the content errors out of the fuzzer's output.
class Quiet final : public engine::LogSink {
public:
    void write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    static const bool installed = (engine::Log::setSink(&quiet), true);
    (void)installed;
    {
        std::ofstream out(contentRoot() / "templates/fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::content::ContentLibrary library(contentRoot());  // fresh: nothing cached between inputs
    engine::content::addEngineContent(library);
    library.loadTemplate("fuzz");
    return 0;
}
