#pragma once

namespace server {

/// How a child process is kept off the network; both are tried, in the child between fork and
/// exec (they make only system calls, so they are safe there).
struct NoNetwork {
    bool ownNamespace = false;  ///< in a network namespace of its own, with no interface but a down loopback
    bool filtered = false;      ///< inet sockets refused by a seccomp filter
};

/// Moves the calling process into a new user and network namespace, where unprivileged user
/// namespaces are allowed (false where they are not: a sysctl, a container, systemd's
/// RestrictNamespaces).
bool enterOwnNetwork();

/// Installs a seccomp filter (with no_new_privs) under which socket() for IPv4, IPv6 and raw
/// packets fails with EACCES and io_uring cannot be set up; everything else is allowed. False
/// when the kernel refuses it.
bool refuseInetSockets();

}  // namespace server
