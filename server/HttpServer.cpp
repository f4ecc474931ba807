/*
 * Turns each HTTPS request into one answer, choosing by path where the work runs. The event loop
 * calls handle(), which walks gameRoutes: short database calls go to quick_, logins and
 * registrations to hashing_, quest uploads to uploads_ after a check on the loop's thread. Health
 * and metrics are answered in place, readiness on quick_. The result goes back through respond(),
 * and the answered handler then counts and logs the request.
 */
#include "server/HttpServer.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <iostream>

#include "protocol/Requests.h"
#include "server/Messages.h"
#include "server/UsableCores.h"

namespace server {

namespace {

OutgoingAnswer json(const int httpStatus, const std::string_view status, const std::string_view message) {
    return {.status = httpStatus,
            .body = protocol::writeAnswer({.status = std::string(status), .message = std::string(message), .token = {}, .uid = {}}),
            .contentType = "application/json; charset=UTF-8",
            .allow = {}};
}

OutgoingAnswer methodNotAllowed(std::string allow) {
    OutgoingAnswer refused = json(405, "405", messages::wrongMethod);
    refused.allow = std::move(allow);
    return refused;
}

// A reply with a body of its own is sent as it stands; an empty body means the answer's fields are
// written out as JSON instead.
OutgoingAnswer fromReply(const Reply& reply) {
    return {.status = reply.httpStatus, .body = reply.body.empty() ? protocol::writeAnswer(reply.answer) : reply.body,
            .contentType = "application/json; charset=UTF-8", .allow = {}};
}

enum class Pool { quick, hashing, uploads };

// One served path. call is null for the uploads pool, so handle() must branch off before using it.
// The lambdas in the table capture nothing, which lets them convert to plain function pointers.
struct GameRoute {
    std::string_view path;
    Pool pool;
    Reply (*call)(Requests&, std::string_view body, const std::string& address);
};

constexpr GameRoute gameRoutes[] = {
    {protocol::loginPath, Pool::hashing,
     [](Requests& r, const std::string_view body, const std::string& address) { return r.login(body, address); }},
    {protocol::registerPath, Pool::hashing,
     [](Requests& r, const std::string_view body, const std::string& address) { return r.registerAccount(body, address); }},
    {protocol::questPath, Pool::uploads, nullptr},  // see HttpServer::upload
    {protocol::logoutPath, Pool::quick,
     [](Requests& r, const std::string_view body, const std::string&) { return r.logout(body); }},
    {protocol::runPath, Pool::quick, [](Requests& r, const std::string_view body, const std::string&) { return r.run(body); }},
    {protocol::leaderboardPath, Pool::quick,
     [](Requests& r, const std::string_view body, const std::string&) { return r.leaderboard(body); }},
    {protocol::replayPath, Pool::quick,
     [](Requests& r, const std::string_view body, const std::string&) { return r.replay(body); }},
};

bool loopback(const std::string& address) { return address.starts_with("127.") || address == "::1"; }

// 0 asks for the default of 4 threads per usable core, but at least 8: one core gives 8, four
// cores give 16.
std::size_t quickThreads(const std::size_t asked) { return asked ? asked : std::max<std::size_t>(8, 4 * usableCores()); }

}  // namespace

HttpServer::HttpServer(Requests& requests, Store& store, AccessLog& log, Metrics& metrics, const ListenSettings& settings)
    : requests_(requests),
      store_(store),
      log_(log),
      metrics_(metrics),
      settings_(settings),
      quick_(quickThreads(settings.threads)),
      hashing_(usableCores()),
      uploads_(store, settings.uploadWriters) {
    EventHandlers handlers{
        .handle = [this](IncomingRequest request, EventHandlers::Respond respond) { handle(std::move(request), std::move(respond)); },
        .malformed =
            [](const int status) {
                return status == 413 ? json(413, protocol::statusRefused, messages::tooLarge)
                                     : json(400, protocol::statusRefused, messages::badRequest);
            },
        .answered =
            [this](const IncomingRequest& request, const int status, const double seconds) {
                metrics_.countRequest(request.path, status, seconds);
                if (status == 429) metrics_.countRefusal("rate_limit");
                // A run counts as queued only when it was answered with 200; one refused with
                // another status does not.
                if (status == 200 && request.path == protocol::runPath) metrics_.countRun("queued");
                log_.write({.time = std::chrono::system_clock::now(),
                            .address = clientAddress(request.peer, request.forwardedFor, settings_.trustedProxies),
                            .method = request.method, .path = request.path, .status = status, .durationMs = seconds * 1000});
            },
    };
    // The one requestDeadline setting serves the handshake, the request and the write. Trusted
    // proxies are exempt from the per-address cap because many clients arrive through the same
    // proxy address.
    events_ = std::make_unique<EventServer>(
        EventServerSettings{.host = settings_.host, .port = settings_.port, .tls = settings_.tls, .ioThreads = usableCores(),
                            .bodyLimit = settings_.bodyLimit,
                            .largerBodies = {{std::string(protocol::runPath), protocol::runBodyLimit}},
                            .connectionsPerAddress = settings_.connectionsPerAddress,
                            .uncappedAddresses = settings_.trustedProxies,
                            .handshakeDeadline = settings_.requestDeadline, .requestDeadline = settings_.requestDeadline,
                            .idleDeadline = settings_.idleDeadline, .writeDeadline = settings_.requestDeadline},
        std::move(handlers), metrics_);
}

HttpServer::~HttpServer() {
    // Tasks already posted still use requests_, metrics_ and their respond callbacks, so both
    // pools are joined before any member is destroyed.
    stop();
    quick_.join();
    hashing_.join();
}

void HttpServer::run() { events_->run(); }

void HttpServer::stop() { events_->stop(); }

void HttpServer::handle(IncomingRequest request, EventHandlers::Respond respond) {
    const std::string& path = request.path;
    const bool post = request.method == "POST";
    for (const GameRoute& route : gameRoutes) {
        if (path != route.path) continue;
        if (!post) return respond(methodNotAllowed("POST"));
        if (route.pool == Pool::uploads) return upload(request, std::move(respond));
        auto& pool = route.pool == Pool::hashing ? hashing_ : quick_;
        // Moving request into the task leaves path, a reference into it, no longer usable; the
        // return right after the post keeps the loop from comparing it again.
        boost::asio::post(pool, [this, call = route.call, request = std::move(request), respond = std::move(respond)] {
            const std::string address = clientAddress(request.peer, request.forwardedFor, settings_.trustedProxies);
            try {
                respond(fromReply(call(requests_, request.body, address)));
            } catch (const std::exception& problem) {
                respond(failed(request.path, problem));
            }
        });
        return;
    }
    // The right to read /metrics is judged by the connection's own address, not by
    // X-Forwarded-For. Other addresses fall through to the 404 below before the method is looked
    // at, so they get the same answer as for an unknown path.
    const bool operationsPath = path == healthPath || path == readyPath ||
                                (path == metricsPath && (loopback(request.peer) ||
                                                         std::ranges::find(settings_.metricsReaders, request.peer) !=
                                                             settings_.metricsReaders.end()));
    if (!operationsPath) return respond(json(404, "404", messages::notFound));
    if (request.method != "GET") return respond(methodNotAllowed("GET"));
    if (path == readyPath)  // asks the database, so off the event loop
        return boost::asio::post(quick_, [this, respond = std::move(respond)] { respond(operations(readyPath)); });
    respond(operations(path));
}

// Runs on the loop's thread, so the transaction is left to an upload writer. An upload the check
// refuses is answered at once and never enters the queue.
void HttpServer::upload(const IncomingRequest& request, EventHandlers::Respond respond) {
    std::variant<Reply, HeldUpload> checked;
    try {
        checked = requests_.checkQuest(request.body);
    } catch (const std::exception& problem) {
        return respond(failed(request.path, problem));
    }
    if (const Reply* const refusal = std::get_if<Reply>(&checked)) return respond(fromReply(*refusal));
    uploads_.add(std::move(std::get<HeldUpload>(checked)),
                 [this, respond = std::move(respond)](const UploadResult result, const std::exception_ptr problem) {
                     // A set problem is rethrown below because an exception_ptr gives access to
                     // its exception only through a catch clause.
                     if (!problem) return respond(fromReply(Requests::questAnswer(result)));
                     try {
                         std::rethrow_exception(problem);
                     } catch (const std::exception& thrown) {
                         respond(failed(std::string(protocol::questPath), thrown));
                     } catch (...) {
                         // Something not derived from std::exception has no what() to log, yet the
                         // request still needs its answer.
                         respond(json(500, protocol::statusFailed, messages::serverError));
                     }
                 });
}

// The cause goes to the error output, and the client gets the general 500 message. Only a
// StoreError raises the database error count, so other failures do not show up as database
// trouble.
OutgoingAnswer HttpServer::failed(const std::string& path, const std::exception& problem) {
    if (dynamic_cast<const StoreError*>(&problem)) metrics_.countDatabaseError();
    std::cerr << "runner-server: " << path << " failed: " << problem.what() << std::endl;
    return json(500, protocol::statusFailed, messages::serverError);
}

OutgoingAnswer HttpServer::operations(const std::string_view path) {
    if (path == metricsPath)
        return {.status = 200, .body = metrics_.text(), .contentType = "text/plain; version=0.0.4; charset=utf-8", .allow = {}};
    if (path == readyPath) {
        try {
            // Called only to see whether the database answers: the version is dropped, and a throw
            // becomes a 503.
            store_.schemaVersion();
        } catch (const std::exception& problem) {
            metrics_.countDatabaseError();
            std::cerr << "runner-server: not ready: " << problem.what() << std::endl;
            return json(503, "503", messages::notReady);
        }
        return json(200, protocol::statusOk, messages::ready);
    }
    // The health path ends here without touching the database, so it can still give 200 while
    // readiness gives 503.
    return json(200, protocol::statusOk, messages::running);
}

std::string HttpServer::clientAddress(const std::string& peer, const std::string& forwardedFor,
                                      const std::vector<std::string>& trustedProxies) {
    if (forwardedFor.empty() || std::ranges::find(trustedProxies, peer) == trustedProxies.end()) return peer;
    // The last entry is the one the trusted proxy added; earlier ones the client may have forged.
    const std::size_t comma = forwardedFor.rfind(',');
    // For "a, b" the comma is at 1, so substr(2) gives " b" and the trimming below leaves "b".
    // Without a comma the whole text is taken.
    std::string last = forwardedFor.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    // When the entry is blank, the erase above has emptied it; find_last_not_of() then gives npos,
    // npos + 1 wraps to 0, and erase(0) leaves it empty, so the peer's address is returned.
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() ? peer : last;
}

}  // namespace server
