#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Metrics.h"
#include "server/TlsInit.h"

namespace server {

/// One request as read off a connection: the path without its query.
struct IncomingRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string peer;          ///< the connection's address
    std::string forwardedFor;  ///< every X-Forwarded-For header, joined with ","; empty when none
};

struct OutgoingAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=UTF-8";
    std::string allow;  ///< the Allow header of a 405; none when empty
};

struct EventServerSettings {
    std::string host = "127.0.0.1";
    int port = 8443;  ///< 0: any free port
    TlsFiles tls;
    unsigned ioThreads = 1;  ///< threads running the event loop
    std::size_t bodyLimit = 8 * 1024;
    /// Paths that take a larger body than bodyLimit, with their own limit.
    std::vector<std::pair<std::string, std::size_t>> largerBodies{};
    std::size_t connectionsPerAddress = 64;  ///< open connections one address may hold
    std::vector<std::string> uncappedAddresses;  ///< addresses the cap does not apply to (balancers)
    std::chrono::milliseconds handshakeDeadline{10'000};
    std::chrono::milliseconds requestDeadline{10'000};  ///< from a request's first byte to its last
    std::chrono::milliseconds idleDeadline{5'000};       ///< an idle keep-alive connection is closed then
    std::chrono::milliseconds writeDeadline{10'000};
};

/// What the event server asks of its owner. `handle` runs on an event-loop thread and must not
/// block: it hands slow work to a pool and calls `respond` once, from any thread, when done.
struct EventHandlers {
    using Respond = std::function<void(OutgoingAnswer)>;
    std::function<void(IncomingRequest, Respond)> handle;
    /// The answer to a request that is not HTTP (400) or whose body is over the limit (413).
    std::function<OutgoingAnswer(int status)> malformed;
    /// Every answer sent, with the time from the request's last byte to the answer.
    std::function<void(const IncomingRequest&, int status, double seconds)> answered;
};

/// HTTPS/1.1 (TLS 1.2 and newer) over an event loop: no thread is held by a connection while
/// it waits for bytes. Every wait has a deadline, and one address holds at most a set number
/// of connections at once.
class EventServer {
public:
    /// Loads the certificate and binds; throws std::runtime_error when either fails.
    EventServer(const EventServerSettings& settings, EventHandlers handlers, Metrics& metrics);
    ~EventServer();
    EventServer(const EventServer&) = delete;
    EventServer& operator=(const EventServer&) = delete;

    int port() const { return port_; }
    /// Serves until stop(); returns once the requests in flight are answered.
    void run();
    /// Stops accepting, closes idle connections, lets the busy ones finish; from any thread.
    void stop();

    class Session;
    struct Loop;

private:
    friend class Session;
    /// False when the address holds its share of connections already.
    bool takeSlot(const std::string& address);
    /// The body limit of a request's target (its query aside).
    std::size_t bodyLimitOf(std::string_view target) const;
    /// The largest body any path takes.
    static std::size_t largestBodyOf(const EventServerSettings& settings);
    void giveSlot(const std::string& address);
    void accept();

    const EventServerSettings settings_;
    const std::size_t largestBody_;  // the head is read under it, the body under its path's own
    const EventHandlers handlers_;
    Metrics& metrics_;
    std::unique_ptr<Loop> loop_;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::mutex slotsMutex_;
    std::unordered_map<std::string, std::size_t> slots_;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;  // under slotsMutex_
};

}  // namespace server
