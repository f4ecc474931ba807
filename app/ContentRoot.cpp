/*
 * Hands on the folder the protocol code finds, keeping no copy.
 */
#include "app/ContentRoot.h"

#include "protocol/ContentFolder.h"

std::filesystem::path contentRoot() { return protocol::contentFolder(); }
