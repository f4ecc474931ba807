#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/FrameService.h"

namespace engine::net {

enum class HttpMethod { Get, Post, Put, Delete };

/// Why a transfer got no answer. An answer of any HTTP status is not a failure.
enum class HttpFailure {
    none,
    couldNotConnect,  ///< no such host, refused, unreachable
    timedOut,         ///< the connect or the total time-out ran out
    tlsRefused,       ///< the certificate or the name did not check out, or the handshake failed
    refused,          ///< not sent: the address is not https:// or the request is malformed
    other,            ///< the transfer broke off for another reason
};

const char* toString(HttpFailure failure);

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  ///< sent as is for POST and PUT
};

struct HttpResponse {
    long status = 0;  ///< the HTTP status; 0 without an answer
    std::string body;
    HttpFailure failure = HttpFailure::none;
};

/// One transfer, shared by the client and whoever waits for it. When the waiter lets go of
/// it before it completes, the client abandons the transfer at its next poll.
class HttpTransfer {
public:
    bool done() const { return done_; }
    /// Meaningful once done().
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    bool done_ = false;
    HttpResponse response_;
};

struct HttpSettings {
    /// A PEM file of CAs to trust instead of the system's; empty: the system's.
    std::string caFile;
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
};

/// HTTPS over libcurl's multi interface, driven once a frame on the main thread in the input
/// stage: a poll never waits on the network. Certificates and host names are always verified;
/// only https:// addresses are sent. One per process at a time (current()).
class HttpClient final : public FrameService {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The client of this process, or nullptr.
    static HttpClient* current();

    const HttpSettings& settings() const { return settings_; }
    void setSettings(HttpSettings settings) { settings_ = std::move(settings); }

    /// Starts a transfer; it moves on at each poll(). A request that cannot be sent (not
    /// https://) comes back done at once with the failure `refused`.
    std::shared_ptr<const HttpTransfer> send(HttpRequest request);

    /// Moves every transfer on without waiting and completes the finished ones.
    void poll();
    /// Transfers still running.
    std::size_t inFlight() const;

    void pollInput() override { poll(); }

private:
    struct Running;

    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::vector<std::unique_ptr<Running>> running_;
};

/// True when `url` starts with "https://" followed by a host.
bool isHttpsUrl(const std::string& url);

}  // namespace engine::net
