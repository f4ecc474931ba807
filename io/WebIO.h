#pragma once

#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "io/WebForm.h"

struct SignEvent;

/// The game's HTTP client. Each operation builds one request and returns it as a routine that
/// the caller starts on its own behaviour: the routine sends, waits (a frame at a time) until
/// the transfer is done, and handles the answer. POST answers are read as the server's JSON
/// envelope and published on the SignEvent channel. Only https:// addresses are sent.
class WebIO : public engine::Behaviour {
public:
    static constexpr const char* kJsonType = "application/json; charset=UTF-8";
    static constexpr const char* kFormType = "application/x-www-form-urlencoded";

    /// Called when a POST got no readable answer: no connection, a time-out, a refused
    /// certificate, a refused address, or a body that is not a JSON object.
    using OnNoAnswer = std::function<void()>;
    /// Called with the envelope of this very request's answer, before it is published.
    using OnAnswer = std::function<void(const SignEvent&)>;
    /// As OnAnswer, with the answer's whole body for the caller to read its "data".
    using OnBody = std::function<void(const SignEvent&, const std::string& body)>;

    /// The base address of the game server (deployment setting) and the request checksum.
    std::string baseUrl;
    std::string checksum;

    /// The base address followed by `path`.
    std::string address(std::string_view path) const { return baseUrl + std::string(path); }

    engine::Routine Get(std::string uri);
    engine::Routine PostByJson(std::string uri, std::string data, OnNoAnswer onNoAnswer = {});
    engine::Routine PostByForm(std::string uri, std::optional<WebForm> form, OnNoAnswer onNoAnswer = {},
                               OnAnswer onAnswer = {});
    /// Ends the session of `token` on the server ("/player/logout"), as a routine of this client
    /// that nothing waits for: the game forgets the token whatever the answer, so the answer is
    /// neither read nor published (an open sign dialog would take it for its own).
    void Logout(const std::string& token);
    /// The board requests, each a form POST answered and published like any other: a board
    /// ("board": protocol::boardDay, boardWeek or boardAll), a board entry's replay (its run id),
    /// and a run to be checked (the replay file's bytes, sent as base64url).
    engine::Routine Leaderboard(const std::string& token, std::string_view board, OnNoAnswer onNoAnswer, OnBody onBody);
    engine::Routine Replay(const std::string& token, const std::string& run, OnNoAnswer onNoAnswer, OnBody onBody);
    engine::Routine SendRun(const std::string& token, std::string_view replay, OnNoAnswer onNoAnswer, OnBody onBody);
    engine::Routine Put(std::string uri, std::string data);
    engine::Routine Delete(std::string uri);

    /// The body of the most recent completed answer wrapped as {"data":BODY}; absent before any.
    const std::optional<std::string>& GetRes() const { return res; }

    /// The envelope of a POST answer; absent when `body` is not a JSON object.
    static std::optional<SignEvent> readEnvelope(const std::string& body);

private:
    enum class Reading { none, getBody, envelope };

    engine::Routine run(engine::net::HttpRequest request, Reading reading, OnNoAnswer onNoAnswer, OnAnswer onAnswer = {},
                        OnBody onBody = {});
    /// A form POST of `values` under `names` (the same count) to the base address + `path`.
    engine::Routine postFields(std::string_view path, std::span<const std::string_view> names,
                               std::initializer_list<std::string> values, OnNoAnswer onNoAnswer, OnBody onBody);
    /// Starts the transfer; absent when nothing can be sent (logged).
    std::shared_ptr<const engine::net::HttpTransfer> start(engine::net::HttpRequest request);

    std::optional<std::string> res;
};
