#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <string>
#include <string_view>

/// A connection to the test server from a chosen loopback address (127.0.0.0/8 is all ours),
/// as a misbehaving client makes it: TCP only, or TLS with bytes sent when the test says.
class RawConnection {
public:
    /// Connects from `from`; with `tls`, also completes the TLS handshake (no certificate check).
    RawConnection(const std::string& from, int port, bool tls);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    /// True while the connection (and its handshake, when asked) succeeded.
    bool open() const { return open_; }
    /// Sends bytes over TLS; false when the server has closed the connection.
    bool send(std::string_view bytes);
    /// True when the server closes the connection within `wait` (it sends nothing the test asks for).
    bool closedWithin(std::chrono::milliseconds wait);

private:
    int socket_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* tls_ = nullptr;
    bool open_ = false;
};
