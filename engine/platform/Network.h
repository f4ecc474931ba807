#pragma once

namespace engine {

/// True when some network interface other than loopback is up and has an address.
bool networkReachable();

}  // namespace engine
