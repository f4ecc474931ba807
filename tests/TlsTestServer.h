#pragma once

// An HTTPS server on loopback for the web client's tests: cpp-httplib over OpenSSL, on a port
// the system picks, serving in a thread of its own until it is destroyed.

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "TestCa.h"

class TlsTestServer {
public:
    explicit TlsTestServer(const test_ca::PemFiles& pem)
        : server_(pem.serverCert.c_str(), pem.serverKey.c_str()) {
        if (!server_.is_valid()) throw std::runtime_error("test server: the certificate did not load");
    }
    ~TlsTestServer() { stop(); }
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    httplib::Server& routes() { return server_; }

    /// Starts serving; the routes must be set before.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server: no port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& host = "127.0.0.1") const { return "https://" + host + ":" + std::to_string(port_); }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
};
