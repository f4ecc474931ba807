#pragma once

#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/AccessLog.h"
#include "server/EventServer.h"
#include "server/Metrics.h"
#include "server/Requests.h"
#include "server/Store.h"
#include "server/TlsInit.h"
#include "server/UploadQueue.h"

namespace server {

struct ListenSettings {
    std::string host = "127.0.0.1";
    int port = 8443;  ///< 0: any free port (see HttpServer::port)
    TlsFiles tls;
    /// Threads that run sign-outs, sent runs, boards, replay downloads and readiness checks
    /// (0: 4 per usable core, at least 8).
    /// Logins and registrations run on a pool of their own, one thread per usable core, their
    /// hashes on Requests' hashing threads; quest uploads go to the upload writers.
    std::size_t threads = 0;
    /// Threads that apply quest uploads, each taking every upload waiting into one transaction.
    unsigned uploadWriters = 1;
    std::size_t bodyLimit = 8 * 1024;
    std::size_t connectionsPerAddress = 64;
    /// Addresses of load balancers whose X-Forwarded-For names the client; the cap on
    /// connections per address does not apply to them.
    std::vector<std::string> trustedProxies;
    /// A request's head and body must arrive within this; an idle connection closes after idle.
    std::chrono::milliseconds requestDeadline{10'000};
    std::chrono::milliseconds idleDeadline{5'000};
    /// Addresses besides loopback that may read /metrics.
    std::vector<std::string> metricsReaders;
};

/// The game server's HTTPS front: routes the game's requests to Requests and the operations
/// addresses (/healthz, /readyz, /metrics) itself, answers every other path with a JSON "404"
/// and a known path asked with another method with a "405", and writes the access log.
class HttpServer {
public:
    /// Loads the certificate and binds; throws std::runtime_error when either fails.
    HttpServer(Requests& requests, Store& store, AccessLog& log, Metrics& metrics, const ListenSettings& settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// The bound port.
    int port() const { return events_->port(); }
    /// Serves until stop(); the requests in flight are finished before it returns.
    void run();
    /// Stops accepting; safe from any thread.
    void stop();

    /// The client a request speaks for: X-Forwarded-For's last entry when the connection comes
    /// from a trusted proxy, the connection's own address otherwise.
    static std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                                     const std::vector<std::string>& trustedProxies);

private:
    void handle(IncomingRequest request, EventHandlers::Respond respond);
    /// Checks a quest upload on the loop's thread and queues it for its transaction.
    void upload(const IncomingRequest& request, EventHandlers::Respond respond);
    OutgoingAnswer failed(const std::string& path, const std::exception& problem);
    OutgoingAnswer operations(std::string_view path);

    Requests& requests_;
    Store& store_;
    AccessLog& log_;
    Metrics& metrics_;
    const ListenSettings settings_;
    boost::asio::thread_pool quick_;    // requests that only touch the database
    boost::asio::thread_pool hashing_;  // logins and registrations: a password hash each
    UploadQueue uploads_;
    std::unique_ptr<EventServer> events_;
};

}  // namespace server
