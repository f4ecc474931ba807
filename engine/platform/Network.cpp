#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

bool networkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return true;  // cannot tell: do not claim to be offline
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next)
        reachable = i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return reachable;
}

}  // namespace engine
