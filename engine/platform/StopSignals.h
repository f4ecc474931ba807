#pragma once

namespace engine {

/// SIGTERM and SIGINT as a request to stop: the handler only sets a flag, which the input
/// service turns into a quit request at its next poll, so the frame loop ends cleanly and the
/// game saves on its way out. A second signal of the same kind ends the process at once (the
/// handler is reset after its first call), so a hung loop can still be stopped.
void installStopSignals();

/// True once SIGTERM or SIGINT arrived after installStopSignals.
bool stopSignalled();

}  // namespace engine
