#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/AccessLog.h"
#include "server/Requests.h"
#include "server/TlsInit.h"

namespace httplib {
class SSLServer;
struct Request;
}  // namespace httplib

namespace server {

struct ListenSettings {
    std::string host = "127.0.0.1";
    int port = 8443;  ///< 0: any free port (see HttpServer::port)
    TlsFiles tls;
    std::size_t threads = 32;  ///< each open connection holds one while it lasts
    std::size_t bodyLimit = 8 * 1024;
    /// Addresses of load balancers whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
};

/// The game server's HTTPS front: routes the three requests to Requests, answers every other
/// path with a JSON "404", refuses bodies over the limit, and writes the access log.
class HttpServer {
public:
    /// Loads the certificate and binds; throws std::runtime_error when either fails.
    HttpServer(Requests& requests, AccessLog& log, const ListenSettings& settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// The bound port.
    int port() const { return port_; }
    /// Serves until stop(); the requests in flight are finished before it returns.
    bool run();
    /// Stops accepting; safe from any thread.
    void stop();

private:
    std::string clientAddress(const httplib::Request& request) const;

    Requests& requests_;
    AccessLog& log_;
    const ListenSettings settings_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::mutex startsMutex_;
    std::unordered_map<const httplib::Request*, std::chrono::steady_clock::time_point> starts_;
};

}  // namespace server
