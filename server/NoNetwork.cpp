#include "server/NoNetwork.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

namespace server {

namespace {

#if defined(__x86_64__)
constexpr unsigned thisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned thisArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "the seccomp filter knows no architecture of this build"
#endif

constexpr sock_filter statement(const unsigned short code, const unsigned value) {
    return sock_filter{.code = code, .jt = 0, .jf = 0, .k = value};
}
/// Skips `whenTrue` or `whenFalse` statements on the test of the loaded word against `value`.
constexpr sock_filter jump(const unsigned short test, const unsigned value, const unsigned char whenTrue,
                           const unsigned char whenFalse) {
    return sock_filter{.code = static_cast<unsigned short>(BPF_JMP | test | BPF_K), .jt = whenTrue, .jf = whenFalse, .k = value};
}

}  // namespace

bool enterOwnNetwork() { return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0; }

bool refuseInetSockets() {
    constexpr unsigned refuse = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    // A call of another architecture (x32, 32-bit) could name other numbers: it kills the process.
    const sock_filter program[] = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JEQ, thisArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        jump(BPF_JSET, 0x40000000, 0, 1),  // x32 calls carry this bit
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
        jump(BPF_JEQ, SYS_io_uring_setup, 0, 1),  // its rings could open sockets past this filter
        statement(BPF_RET | BPF_K, refuse),
        jump(BPF_JEQ, SYS_socket, 0, 5),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),  // the family (low word)
        jump(BPF_JEQ, AF_INET, 2, 0),
        jump(BPF_JEQ, AF_INET6, 1, 0),
        jump(BPF_JEQ, AF_PACKET, 0, 1),
        statement(BPF_RET | BPF_K, refuse),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{.len = static_cast<unsigned short>(sizeof program / sizeof program[0]),
                            .filter = const_cast<sock_filter*>(program)};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace server
