#include "engine/platform/AppIdentity.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {

std::string& chosenName() {
    static std::string name;
    return name;
}

std::string programName() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || exe.filename().empty() ? std::string("app") : exe.filename().string();
}

}  // namespace

const std::string& AppIdentity::name() {
    if (chosenName().empty()) {
        static const std::string program = programName();
        return program;
    }
    return chosenName();
}

void AppIdentity::setName(std::string name) { chosenName() = std::move(name); }

}  // namespace engine
