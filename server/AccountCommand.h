#pragma once

#include <ostream>
#include <string_view>

#include "server/CommandLine.h"
#include "server/Store.h"

namespace server {

/// Carries out `account NAME ACTION` on the store and says what it did on `out`: 0, or 1 when
/// no account has that name (said on `out` too).
int runAccountCommand(Store& store, std::string_view name, AccountAction action, std::ostream& out);

}  // namespace server
