/*
 * Returns the version text that the build supplies as RUNNER_VERSION.
 */
#include "protocol/GameVersion.h"

namespace protocol {

std::string_view gameVersion() { return RUNNER_VERSION; }

}  // namespace protocol
