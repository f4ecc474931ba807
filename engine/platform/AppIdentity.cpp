/*
 * Keeps the process's application name, with the executable's file name in its place while none is
 * set.
 */
#include "engine/platform/AppIdentity.h"

#include "engine/platform/Executable.h"

namespace engine {

namespace {

std::string& chosenName() {
    static std::string name;
    return name;
}

std::string programName() {
    const std::string file = executablePath().filename().string();
    return file.empty() ? std::string("app") : file;
}

}  // namespace

const std::string& AppIdentity::name() {
    if (chosenName().empty()) {
        // Worked out once, so the returned reference stays valid and lookups stay cheap.
        static const std::string program = programName();
        return program;
    }
    return chosenName();
}

void AppIdentity::setName(std::string name) { chosenName() = std::move(name); }

}  // namespace engine
