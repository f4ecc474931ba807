#include "server/HttpServer.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "protocol/Requests.h"
#include "server/Messages.h"

namespace server {

namespace {

constexpr const char* jsonType = "application/json; charset=UTF-8";

void answer(httplib::Response& response, const Reply& reply) {
    response.status = reply.httpStatus;
    response.set_content(protocol::writeAnswer(reply.answer), jsonType);
}

Reply failure(const int httpStatus, const std::string_view status, const std::string_view message) {
    return {.httpStatus = httpStatus,
            .answer = {.status = std::string(status), .message = std::string(message), .token = {}, .uid = {}}};
}

}  // namespace

HttpServer::HttpServer(Requests& requests, AccessLog& log, const ListenSettings& settings)
    : requests_(requests), log_(log), settings_(settings) {
    server_ = std::make_unique<httplib::SSLServer>(settings_.tls.cert.c_str(), settings_.tls.key.c_str());
    if (!server_->is_valid())
        throw std::runtime_error("cannot load the certificate " + settings_.tls.cert.string() + " and key " +
                                 settings_.tls.key.string() + " (make them with: runner-server init DIR)");
    SSL_CTX_set_min_proto_version(server_->ssl_context(), TLS1_2_VERSION);

    const std::size_t threads = std::max<std::size_t>(settings_.threads, 1);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(settings_.bodyLimit);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(2);  // also bounds how long a stop waits for idle connections
    server_->set_read_timeout(10);
    server_->set_write_timeout(10);
    server_->set_tcp_nodelay(true);
    server_->set_socket_options([this](const int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = socket;
    });

    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        const std::lock_guard lock(startsMutex_);
        starts_[&request] = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const auto route = [this](Reply (*const call)(Requests&, std::string_view, const std::string&)) {
        return [this, call](const httplib::Request& request, httplib::Response& response) {
            try {
                answer(response, call(requests_, request.body, clientAddress(request)));
            } catch (const std::exception& problem) {
                std::cerr << "runner-server: " << request.path << " failed: " << problem.what() << std::endl;
                answer(response, failure(500, "500", messages::serverError));
            }
        };
    };
    server_->Post(std::string(protocol::loginPath),
                  route([](Requests& r, const std::string_view body, const std::string& address) { return r.login(body, address); }));
    server_->Post(std::string(protocol::registerPath),
                  route([](Requests& r, const std::string_view body, const std::string& address) {
                      return r.registerAccount(body, address);
                  }));
    server_->Post(std::string(protocol::questPath),
                  route([](Requests& r, const std::string_view body, const std::string&) { return r.quest(body); }));
    server_->Post(std::string(protocol::logoutPath),
                  route([](Requests& r, const std::string_view body, const std::string&) { return r.logout(body); }));

    // Answers with no body of their own: unknown paths, bodies over the limit, bad HTTP.
    server_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (response.status == 413) answer(response, failure(413, protocol::statusRefused, messages::tooLarge));
        else if (response.status == 404) answer(response, failure(404, "404", messages::notFound));
        else if (response.status < 500) answer(response, failure(response.status, protocol::statusRefused, messages::badRequest));
        else answer(response, failure(response.status, "500", messages::serverError));
        return httplib::Server::HandlerResponse::Handled;
    }));

    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const auto now = std::chrono::steady_clock::now();
        double durationMs = 0;
        {
            const std::lock_guard lock(startsMutex_);
            if (const auto it = starts_.find(&request); it != starts_.end()) {
                durationMs = std::chrono::duration<double, std::milli>(now - it->second).count();
                starts_.erase(it);
            }
        }
        log_.write({.time = std::chrono::system_clock::now(), .address = clientAddress(request),
                    .method = request.method, .path = request.path, .status = response.status, .durationMs = durationMs});
    });

    if (settings_.port == 0) {
        port_ = server_->bind_to_any_port(settings_.host);
        if (port_ <= 0) throw std::runtime_error("cannot listen on " + settings_.host);
    } else {
        if (!server_->bind_to_port(settings_.host, settings_.port))
            throw std::runtime_error("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
        port_ = settings_.port;
    }
    // The library listens with a backlog of 5; a burst of clients needs a longer queue.
    if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
}

HttpServer::~HttpServer() = default;

bool HttpServer::run() { return server_->listen_after_bind(); }

void HttpServer::stop() { server_->stop(); }

std::string HttpServer::clientAddress(const httplib::Request& request) const {
    const auto& proxies = settings_.trustedProxies;
    if (std::find(proxies.begin(), proxies.end(), request.remote_addr) == proxies.end() ||
        !request.has_header("X-Forwarded-For"))
        return request.remote_addr;
    // The last entry is the one the trusted proxy added; earlier ones the client may have forged.
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    std::string last = forwarded.substr(forwarded.rfind(',') == std::string::npos ? 0 : forwarded.rfind(',') + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() ? request.remote_addr : last;
}

}  // namespace server
