/*
 * Accepts TLS connections and serves HTTP requests on them with Boost.Asio and Beast. The
 * constructor loads the certificate and binds the port, run() lends its threads to the loop, and
 * stop() lets it run dry. Each admitted socket becomes a Session that handshakes, reads a request,
 * passes it to the handlers, writes the answer and waits for the next one. Pending callbacks hold
 * the Session through a shared_ptr, so it dies when none is left. Its state is touched on its own
 * strand, while slots_ and sessions_ are shared between threads under slotsMutex_.
 */
#include "server/EventServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// `context` comes first because the acceptor and the timer are built on it; members are destroyed
// in reverse order, so both are gone before it is.
struct EventServer::Loop {
    net::io_context context;
    net::ssl::context tls{net::ssl::context::tls_server};
    tcp::acceptor acceptor{context};
    net::steady_timer acceptPause{context};
};

/// One client connection, from the TLS handshake to its close. Runs on its own strand.
class EventServer::Session : public std::enable_shared_from_this<Session> {
public:
    // accept() has already taken a slot for `peer`; the destructor gives it back, so each Session
    // must be built after exactly one successful takeSlot.
    Session(EventServer& server, tcp::socket socket, std::string peer)
        : server_(server), stream_(std::move(socket), server.loop_->tls), peer_(std::move(peer)) {
        server_.metrics_.connectionOpened();
    }
    // Runs once the last callback holding the session is gone. giveSlot locks slotsMutex_ itself,
    // so it has to be called before the lock is taken here.
    ~Session() {
        server_.metrics_.connectionClosed();
        server_.giveSlot(peer_);
        const std::lock_guard lock(server_.slotsMutex_);
        server_.sessions_.erase(this);
    }

    void start() {
        waiting_ = true;
        lowest().expires_after(server_.settings_.handshakeDeadline);
        stream_.async_handshake(net::ssl::stream_base::server,
                                [self = shared_from_this()](const beast::error_code problem) {
                                    self->waiting_ = false;
                                    if (problem) return self->close();
                                    self->awaitRequest();
                                });
    }

    /// Closes the connection when it is waiting for a client that has nothing in flight.
    void stopIfIdle() {
        // Cancelling makes the pending handshake or read finish with an error, and its callback
        // then closes. A session busy with a request is left alone: send() sees stopping_ and ends
        // the connection after the answer.
        if (waiting_) lowest().cancel();
    }

    auto executor() { return stream_.get_executor(); }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // Errors are ignored because the client may already be gone. Since no new operation is started
    // afterwards, the session's references run out and it is destroyed.
    void close() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    /// Idle keep-alive: waits for a request's first bytes under the idle deadline.
    void awaitRequest() {
        if (server_.stopping_) return close();
        // Reading one request may also have pulled in the start of the next. Those bytes are no
        // longer in the socket, so waiting on it could stall until the idle deadline.
        if (buffer_.size() > 0) return readRequest();
        waiting_ = true;
        lowest().expires_after(server_.settings_.idleDeadline);
        // Reads raw bytes instead of starting the parser, so that the wait falls under
        // idleDeadline and the request itself, from its first bytes on, under requestDeadline.
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](const beast::error_code problem, const std::size_t bytes) {
                                    self->waiting_ = false;
                                    if (problem) return self->close();
                                    self->buffer_.commit(bytes);
                                    self->readRequest();
                                });
    }

    /// The rest of the head and the body, under one deadline for both. The body's limit is its
    /// path's, known once the head is read.
    void readRequest() {
        // A Beast parser handles one message, so each request gets a fresh one.
        parser_.emplace();
        // Beast checks a declared Content-Length while it reads the head, before the path is known
        // here. Until then the limit has to be the largest of any path, or a permitted large
        // upload would be refused.
        parser_->body_limit(server_.largestBody_);
        parser_->header_limit(8 * 1024);
        lowest().expires_after(server_.settings_.requestDeadline);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](const beast::error_code problem, std::size_t) {
            // A request without a body is complete once its head is read, so there is no second
            // read.
            if (problem || self->parser_->is_done()) return self->onRead(problem);
            const auto& head = self->parser_->get();
            const std::size_t limit = self->server_.bodyLimitOf(std::string_view(head.target().data(), head.target().size()));
            // The head was checked against the largest limit, so a declared length is compared
            // again with this path's own, before any more of the body is read. A chunked body
            // declares no length and is stopped by the lowered limit while it arrives.
            if (self->parser_->content_length() && *self->parser_->content_length() > limit)
                return self->onRead(http::error::body_limit);
            self->parser_->body_limit(limit);
            http::async_read(self->stream_, self->buffer_, *self->parser_,
                             [self](const beast::error_code problem, std::size_t) { self->onRead(problem); });
        });
    }

    // Sorts the outcomes: a body over its limit gets 413, a client that left or ran out of time
    // gets no answer, and other errors, such as a head over 8 KiB, get 400.
    void onRead(const beast::error_code problem) {
        if (problem == http::error::body_limit) return refuse(413);
        if (problem == beast::error::timeout || problem == http::error::end_of_stream || problem == net::error::eof ||
            problem == net::ssl::error::stream_truncated || problem == net::error::operation_aborted ||
            problem == net::error::connection_reset)
            return close();
        if (problem) return refuse(400);

        const auto& message = parser_->get();
        const std::string_view target(message.target().data(), message.target().size());
        request_ = IncomingRequest{.method = std::string(message.method_string()),
                                   .path = std::string(target.substr(0, target.find('?'))),
                                   .body = message.body(),
                                   .peer = peer_,
                                   .forwardedFor = {}};
        // A header sent several times is joined in order, so "a" and "b" become "a,b".
        for (auto [it, end] = message.equal_range("X-Forwarded-For"); it != end; ++it) {
            if (!request_.forwardedFor.empty()) request_.forwardedFor += ",";
            request_.forwardedFor += std::string(it->value());
        }
        keepAlive_ = message.keep_alive();
        readAt_ = Clock::now();
        // Slow work runs on the owner's pools; the answer comes back on this connection's strand,
        // and the loop is kept running until it has.
        auto work = net::make_work_guard(server_.loop_->context);
        // request_ stays unchanged until the answer is written, because the next read starts after
        // that; send() still needs it for answered().
        server_.handlers_.handle(request_, [self = shared_from_this(), work = std::move(work)](OutgoingAnswer answer) {
            net::post(self->executor(), [self, answer = std::move(answer)]() mutable { self->send(std::move(answer)); });
        });
    }

    /// A request that cannot be served: its answer, then the connection ends once the client
    /// has sent what it was sending (closing sooner could cut the answer off with a reset).
    void refuse(const int status) {
        const auto& head = parser_->get();  // as far as it was read
        const std::string target(head.target().data(), head.target().size());
        request_ = IncomingRequest{.method = head.method_string().to_string(), .path = target.substr(0, target.find('?')),
                                   .body = {}, .peer = peer_, .forwardedFor = {}};
        // After a failed read there is no telling where a next request would begin, so the
        // connection cannot be reused.
        keepAlive_ = false;
        drainAfter_ = true;
        readAt_ = Clock::now();
        send(server_.handlers_.malformed(status));
    }

    void send(OutgoingAnswer answer) {
        // Clears the previous answer's fields; otherwise an Allow header would linger on a kept
        // connection.
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        response_.set(http::field::content_type, answer.contentType);
        if (!answer.allow.empty()) response_.set(http::field::allow, answer.allow);
        response_.body() = std::move(answer.body);
        // Once stop() has been called the answer itself tells the client that the connection ends.
        response_.keep_alive(keepAlive_ && !server_.stopping_);
        // Sets Content-Length from the body, so it must come after the body is in place.
        response_.prepare_payload();
        // Counted before it is sent, so a client that has its answer finds it counted.
        server_.handlers_.answered(request_, answer.status, std::chrono::duration<double>(Clock::now() - readAt_).count());
        lowest().expires_after(server_.settings_.writeDeadline);
        // The write refers to response_ until it finishes, which is why the answer is a member and
        // not a local.
        http::async_write(stream_, response_, [self = shared_from_this()](const beast::error_code problem, std::size_t) {
            if (problem) return self->close();
            // Tested before keep_alive: a refused request has keep-alive off too, and would be
            // closed at once without draining if the order were swapped.
            if (self->drainAfter_) return self->drain();
            if (!self->response_.keep_alive()) return self->close();
            self->awaitRequest();
        });
    }

    // Reads and drops whatever the client still sends, until a read fails because the client
    // closed or the deadline passed. The bytes are never committed, so the buffer reuses the same
    // space.
    void drain() {
        buffer_.consume(buffer_.size());
        lowest().expires_after(server_.settings_.requestDeadline);
        stream_.async_read_some(buffer_.prepare(16 * 1024),
                                [self = shared_from_this()](const beast::error_code problem, const std::size_t) {
                                    if (problem) return self->close();
                                    self->drain();
                                });
    }

    EventServer& server_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    const std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    IncomingRequest request_;
    // When the request was read in full or refused; answered() gets the seconds from here to just
    // before the write.
    Clock::time_point readAt_;
    bool keepAlive_ = false;
    bool drainAfter_ = false;
    bool waiting_ = false;  // for the handshake or a request's first bytes
};

EventServer::EventServer(const EventServerSettings& settings, EventHandlers handlers, Metrics& metrics)
    : settings_(settings), largestBody_(largestBodyOf(settings)), handlers_(std::move(handlers)), metrics_(metrics), loop_(std::make_unique<Loop>()) {
    SSL_CTX* const tls = loop_->tls.native_handle();
    SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
    SSL_CTX_set_options(tls, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // The chain file holds the server's certificate first, then any intermediates. The last check
    // makes sure that the key belongs to the certificate, so a mismatch shows at startup and not
    // at the first handshake.
    if (SSL_CTX_use_certificate_chain_file(tls, settings_.tls.cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls, settings_.tls.key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(tls) != 1)
        throw std::runtime_error("cannot load the certificate " + settings_.tls.cert.string() + " and key " +
                                 settings_.tls.key.string() + " (make them with: runner-server init DIR)");

    beast::error_code problem;
    // Takes numeric addresses; a host name such as "localhost" is not looked up and ends in the
    // error below.
    const net::ip::address address = net::ip::make_address(settings_.host, problem);
    const std::string where = settings_.host + ":" + std::to_string(settings_.port);
    if (problem) throw std::runtime_error("cannot listen on " + where + ": not an IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings_.port));
    tcp::acceptor& acceptor = loop_->acceptor;
    acceptor.open(endpoint.protocol(), problem);
    // Each step runs if the ones before it succeeded, so `problem` keeps the first failure.
    // Address reuse has to be set before bind to have an effect on it.
    if (!problem) acceptor.set_option(net::socket_base::reuse_address(true), problem);
    if (!problem) acceptor.bind(endpoint, problem);
    if (!problem) acceptor.listen(net::socket_base::max_listen_connections, problem);
    if (problem) throw std::runtime_error("cannot listen on " + where + ": " + problem.message());
    // Asked of the socket because with port 0 the system has chosen one.
    port_ = acceptor.local_endpoint().port();
}

// Defined here because destroying the unique_ptr to Loop needs the complete type.
EventServer::~EventServer() = default;

// The query is cut off and the rest must match a listed path exactly; other paths get the general
// limit.
std::size_t EventServer::bodyLimitOf(const std::string_view target) const {
    const std::string_view path = target.substr(0, target.find('?'));
    for (const auto& [larger, limit] : settings_.largerBodies)
        if (path == larger) return limit;
    return settings_.bodyLimit;
}

std::size_t EventServer::largestBodyOf(const EventServerSettings& settings) {
    std::size_t largest = settings.bodyLimit;
    for (const auto& [path, limit] : settings.largerBodies) largest = std::max(largest, limit);
    return largest;
}

bool EventServer::takeSlot(const std::string& address) {
    const auto& uncapped = settings_.uncappedAddresses;
    const bool capped = std::find(uncapped.begin(), uncapped.end(), address) == uncapped.end();
    const std::lock_guard lock(slotsMutex_);
    // Creates a zero count for a new address, which is why a refusal at zero (a cap of 0) erases
    // it again. With a cap of 64, the 65th connection is refused. Uncapped addresses are counted
    // as well, since giveSlot takes one off for each session.
    std::size_t& held = slots_[address];
    if (capped && held >= settings_.connectionsPerAddress) {
        if (held == 0) slots_.erase(address);
        return false;
    }
    ++held;
    return true;
}

void EventServer::giveSlot(const std::string& address) {
    const std::lock_guard lock(slotsMutex_);
    // Dropping the entry at zero keeps the map to addresses that have a connection open.
    if (const auto it = slots_.find(address); it != slots_.end() && --it->second == 0) slots_.erase(it);
}

void EventServer::accept() {
    // Each socket gets its own strand, so one session's callbacks never overlap even with several
    // threads on the loop.
    loop_->acceptor.async_accept(net::make_strand(loop_->context), [this](const beast::error_code problem, tcp::socket socket) {
        // Returning without another accept() ends the chain, which lets the loop run out of work.
        if (problem == net::error::operation_aborted || stopping_) return;
        if (problem) {
            // Out of descriptors or the like: wait a moment rather than spin.
            std::cerr << "runner-server: accept: " << problem.message() << std::endl;
            loop_->acceptPause.expires_after(std::chrono::milliseconds(50));
            // The error is ignored: when stop() cancels the pause, accept() tries the closed
            // acceptor, fails, and its callback returns on stopping_.
            loop_->acceptPause.async_wait([this](const beast::error_code) { accept(); });
            return;
        }
        beast::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        // On a dual-stack socket an IPv4 client shows up as "::ffff:a.b.c.d". It is reduced to
        // "a.b.c.d", so it shares one slot count with, and matches settings written as, the plain
        // form.
        std::string peer = remote.address().is_v6() && remote.address().to_v6().is_v4_mapped()
                               ? net::ip::make_address_v4(net::ip::v4_mapped, remote.address().to_v6()).to_string()
                               : remote.address().to_string();
        // Refused before the TLS handshake, so a connection over the cap costs little.
        if (!takeSlot(peer)) {
            metrics_.countRefusal("connections_per_address");
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(*this, std::move(socket), std::move(peer));
            {
                const std::lock_guard lock(slotsMutex_);
                // The map holds weak pointers: it lets stop() find the sessions without keeping
                // them alive.
                sessions_.emplace(session.get(), session);
            }
            net::dispatch(session->executor(), [session] { session->start(); });
        }
        accept();
    });
}

void EventServer::run() {
    if (stopping_) return;
    accept();
    std::vector<std::thread> others;
    // Counts from 1 because the calling thread runs the loop too: ioThreads 4 starts three more, 0
    // or 1 none.
    for (unsigned i = 1; i < std::max(1U, settings_.ioThreads); ++i) others.emplace_back([this] { loop_->context.run(); });
    // Returns when nothing is pending: no accept, no session operation and no work guard held for
    // an unanswered request.
    loop_->context.run();
    for (std::thread& thread : others) thread.join();
}

void EventServer::stop() {
    // The exchange lets the first call through and makes later ones do nothing.
    if (stopping_.exchange(true)) return;
    net::post(loop_->context, [this] {
        beast::error_code ignored;
        loop_->acceptor.close(ignored);
        loop_->acceptPause.cancel();
        // Declared outside the lock's scope on purpose: dropping the last reference to a session
        // runs its destructor, which locks slotsMutex_ and would deadlock if it were still held.
        std::vector<std::shared_ptr<Session>> open;
        {
            const std::lock_guard lock(slotsMutex_);
            for (const auto& [raw, weak] : sessions_)
                if (auto session = weak.lock()) open.push_back(std::move(session));
        }
        // Posted to each session's strand, because waiting_ and the stream may be in use there on
        // another thread.
        for (const auto& session : open) net::post(session->executor(), [session] { session->stopIfIdle(); });
    });
}

}  // namespace server
