#pragma once

#include "ui/IntroDoors.h"

/// The intro's doors as the game ships them: each opens its dialog of the meta-game or the
/// account.
IntroDoors shippedIntroDoors();
