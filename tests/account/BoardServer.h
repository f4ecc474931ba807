#pragma once

// An HTTPS server on loopback that answers the leaderboard's three addresses (and the sign-in)
// with what the test sets, and keeps each request's path and form.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../TlsTestServer.h"
#include "protocol/Board.h"
#include "protocol/Form.h"
#include "protocol/Requests.h"

namespace board_test {

struct Answer {
    int http = 200;
    std::string body;
};

/// A board of `count` entries, "runner-1" first at 5000 m, each 100 m less, with a replay hash each.
inline protocol::Board boardOf(const std::string& name, int count) {
    protocol::Board board;
    board.board = name;
    for (int i = 0; i < count; ++i)
        board.top.push_back(protocol::BoardEntry{i + 1, "runner-" + std::to_string(i + 1), 5000 - 100 * i,
                                                 "run-" + std::to_string(i + 1), std::string(64, 'a')});
    return board;
}

class BoardServer {
public:
    explicit BoardServer(const test_ca::PemFiles& pem) : server_(pem) {
        for (const std::string_view path :
             {protocol::leaderboardPath, protocol::replayPath, protocol::runPath, protocol::loginPath})
            server_.routes().Post(std::string(path), [this](const httplib::Request& request, httplib::Response& response) {
                const std::lock_guard guard(lock_);
                requests_.push_back({request.path, request.body});
                const auto found = answers_.find(request.path);
                const Answer answer = found != answers_.end() ? found->second : Answer{404, ""};
                response.status = answer.http;
                response.set_content(answer.body, "application/json");
            });
        // No connection is kept open: the server stops at once when the test ends.
        server_.routes().set_keep_alive_max_count(1);
        server_.start();
    }

    std::string url() const { return server_.url(); }

    void answer(std::string_view path, Answer answer) {
        const std::lock_guard guard(lock_);
        answers_[std::string(path)] = std::move(answer);
    }

    struct Request {
        std::string path;
        std::string body;
    };
    std::vector<Request> requests() {
        const std::lock_guard guard(lock_);
        return requests_;
    }
    /// The requests to `path`, each as its form fields (name, value) in the order they came.
    std::vector<std::vector<std::pair<std::string, std::string>>> formsTo(std::string_view path) {
        std::vector<std::vector<std::pair<std::string, std::string>>> forms;
        for (const Request& request : requests()) {
            if (request.path != path) continue;
            std::vector<std::pair<std::string, std::string>> fields;
            for (const protocol::FormField& field : protocol::decodeForm(request.body).value_or(protocol::Form{}))
                fields.emplace_back(field.name, field.value);
            forms.push_back(std::move(fields));
        }
        return forms;
    }

private:
    TlsTestServer server_;
    std::mutex lock_;
    std::map<std::string, Answer, std::less<>> answers_;
    std::vector<Request> requests_;
};

}  // namespace board_test
