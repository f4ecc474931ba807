/*
 * Runs HTTPS requests without blocking, on libcurl's multi interface. send configures an easy
 * handle, adds it to the multi handle and returns a shared transfer at once; the bytes move only
 * while poll is called, which also marks transfers done and fills in their outcome. Each request
 * in flight is kept in running_, which shares ownership of the transfer with the caller. That
 * shared count is also how a request is cancelled: once the caller lets go, the next poll drops
 * it. Nothing here takes a lock around that state.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

// The first client holds this until it is destroyed; a later one does not take over, even then.
HttpClient* gCurrent = nullptr;

/// An answer larger than this is cut off as a failure: no game answer comes near it.
constexpr std::size_t kMaxBodyBytes = 1u << 20;

void globalInit() {
    // libcurl's global setup has to come before its other calls, so each constructor passes
    // through here and only the first does the work.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* multiOf(void* multi) { return static_cast<CURLM*>(multi); }

// Judges the transfer, not the HTTP status: a 404 arrives as CURLE_OK and so maps to none. An
// oversized body ends in a write error, which falls to other.
HttpFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpFailure::none;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return HttpFailure::couldNotConnect;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::timedOut;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpFailure::tlsRefused;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return HttpFailure::refused;
        default: return HttpFailure::other;
    }
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* const body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    // Counts what has already arrived, so the limit holds for the whole body and not per chunk:
    // exactly 1048576 bytes pass, one more fails.
    if (body->size() + bytes > kMaxBodyBytes) return 0;  // ends the transfer with a write error
    body->append(data, bytes);
    return bytes;
}

}  // namespace

const char* toString(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::none: return "none";
        case HttpFailure::couldNotConnect: return "could not connect";
        case HttpFailure::timedOut: return "timed out";
        case HttpFailure::tlsRefused: return "TLS refused";
        case HttpFailure::refused: return "refused";
        case HttpFailure::other: return "failed";
    }
    return "failed";
}

bool isHttpsUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
           });
}

// Owns the libcurl side of one request. An easy handle that was added to the multi handle must be
// removed from it before this is destroyed. The destructor body runs before the members go, so the
// transfer's body buffer outlives the handle that writes to it.
struct HttpClient::Running {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<HttpTransfer> transfer;

    ~Running() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    if (gCurrent) Log::error("HttpClient: a second client was made; the first stays current");
    globalInit();
    multi_ = curl_multi_init();
    if (!gCurrent) gCurrent = this;
}

HttpClient::~HttpClient() {
    // Handles leave the multi handle first, then are freed, and the multi handle goes last, the
    // order libcurl asks for. Transfers still held by callers stay not done.
    for (const auto& running : running_) curl_multi_remove_handle(multiOf(multi_), running->easy);
    running_.clear();
    if (multi_) curl_multi_cleanup(multiOf(multi_));
    if (gCurrent == this) gCurrent = nullptr;
}

HttpClient* HttpClient::current() { return gCurrent; }

std::shared_ptr<const HttpTransfer> HttpClient::send(HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>();
    // A refused request still yields a transfer, already done and carrying the failure, so callers
    // handle it like any other and never get null.
    const auto refuse = [&](HttpFailure failure) {
        transfer->done_ = true;
        transfer->response_.failure = failure;
        return transfer;
    };
    if (!isHttpsUrl(request.url)) {
        Log::warning("HttpClient: not sent, the address is not https://");
        return refuse(HttpFailure::refused);
    }
    auto running = std::make_unique<Running>();
    running->easy = curl_easy_init();
    if (!running->easy || !multi_) return refuse(HttpFailure::other);
    CURL* const easy = running->easy;
    running->transfer = transfer;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // https only, also for redirects (which are not followed anyway).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Keeps libcurl from using signals for its timeouts, which does not go well with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    // Peer and host verification stay at libcurl's defaults (on); only the trusted CAs change.
    if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
    switch (request.method) {
        case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
        case HttpMethod::Post:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS: libcurl then copies that many bytes, so
            // a body may contain zero bytes. The copy is needed because `request` ends with this
            // call while the transfer runs on.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            break;
        case HttpMethod::Put:
            // Replaces only the verb; the post fields below are what make libcurl send a body.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
            break;
    }
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        // A failed append returns null and leaves the list as it was; keeping the old head means
        // it can still be freed.
        if (curl_slist* const more = curl_slist_append(running->headers, line.c_str())) running->headers = more;
    }
    // No "Expect: 100-continue" round trip for a small form.
    if (curl_slist* const more = curl_slist_append(running->headers, "Expect:")) running->headers = more;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, running->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
    // libcurl keeps this raw pointer. It stays valid because Running shares ownership of the
    // transfer, even if the caller drops theirs.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response_.body);
    // On failure `running` is still local, so returning frees the easy handle and the headers.
    if (curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK) return refuse(HttpFailure::other);
    running_.push_back(std::move(running));
    return transfer;
}

void HttpClient::poll() {
    if (!multi_ || running_.empty()) return;
    // Nobody waits for these any more: abandon them.
    std::erase_if(running_, [this](const std::unique_ptr<Running>& running) {
        // A count of 1 means only this entry holds the transfer. A caller must therefore keep the
        // pointer from send until the answer is in, or the request is dropped here.
        if (running->transfer.use_count() > 1) return false;
        curl_multi_remove_handle(multiOf(multi_), running->easy);
        return true;
    });
    int stillRunning = 0;
    // Does whatever can be done now without waiting; appendBody is called from inside it.
    curl_multi_perform(multiOf(multi_), &stillRunning);
    int queued = 0;
    while (CURLMsg* const message = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = std::find_if(running_.begin(), running_.end(),
                                        [&](const auto& running) { return running->easy == message->easy_handle; });
        if (found == running_.end()) continue;
        HttpTransfer& transfer = *(*found)->transfer;
        // Copied out because the message is no longer valid once its handle is removed below.
        const CURLcode code = message->data.result;
        transfer.response_.failure = failureOf(code);
        if (code == CURLE_OK) {
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &transfer.response_.status);
        } else {
            transfer.response_.status = 0;
            transfer.response_.body.clear();  // a broken-off answer is no answer
        }
        transfer.done_ = true;
        curl_multi_remove_handle(multiOf(multi_), message->easy_handle);
        // Frees the easy handle, so it comes after the removal. The caller's pointer keeps the
        // finished transfer alive.
        running_.erase(found);
    }
}

std::size_t HttpClient::inFlight() const { return running_.size(); }

}  // namespace engine::net
