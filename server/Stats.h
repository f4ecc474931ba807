#pragma once

#include <ostream>

#include "server/Store.h"

namespace server {

/// One JSON line per account, quest and day:
/// {"uid": "...", "quest": 2, "day": "2026-12-24", "total": 41}
void writeStats(Store& store, std::ostream& out);

}  // namespace server
