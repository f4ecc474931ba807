#pragma once

#include <algorithm>

#include "ui/DialogBase.h"
#include "ui/UIMng.h"

/// Whether `dialog` is in the UI manager's list of open dialogs. A dialog closed this frame
/// has left the list although its object lives until the frame's end.
inline bool isListed(const DialogBase* dialog) {
    const UIMng* const manager = UIMng::Instance();
    if (!dialog || !manager) return false;
    const auto open = manager->openDialogs();
    return std::find(open.begin(), open.end(), dialog) != open.end();
}
