#include "RawConnection.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawConnection::RawConnection(const std::string& from, const int port, const bool tls) {
    // A write to a connection the server closed must fail, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
        return;
    if (!tls) {
        open_ = true;
        return;
    }
    timeval wait{.tv_sec = 10, .tv_usec = 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    context_ = SSL_CTX_new(TLS_client_method());
    tls_ = SSL_new(context_);
    SSL_set_fd(tls_, socket_);
    open_ = SSL_connect(tls_) == 1;
}

RawConnection::~RawConnection() {
    if (tls_) SSL_free(tls_);
    if (context_) SSL_CTX_free(context_);
    if (socket_ >= 0) ::close(socket_);
}

bool RawConnection::send(const std::string_view bytes) {
    return open_ && tls_ && SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

bool RawConnection::closedWithin(const std::chrono::milliseconds wait) {
    if (socket_ < 0) return true;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd watched{.fd = socket_, .events = POLLIN, .revents = 0};
        if (::poll(&watched, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) {
            if (left <= 0) break;
            continue;
        }
        // Readable: the server closed (0 bytes or a reset), or sent something (a TLS alert, an
        // answer) that the test does not read; it is dropped and the wait goes on.
        char drop[4096];
        const ssize_t got = ::recv(socket_, drop, sizeof drop, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    }
    return false;
}
