/*
 * Turns the mangled names of RTTI into readable ones through the C++ ABI demangler, falling back
 * to the mangled name when that fails.
 */
#include "engine/content/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine::content {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so std::free has to release it; on failure
    // the pointer is null.
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace

std::string typeName(const std::type_info& type) { return demangle(type.name()); }

std::string typeName(std::type_index type) { return demangle(type.name()); }

}  // namespace engine::content
