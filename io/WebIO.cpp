/*
 * Turns each server call into an HTTP request and a routine that carries it to its answer. The
 * public operations check their arguments and fill in the request; run then sends it through
 * start, waits frame by frame, stores the wrapped body in res and, for an envelope POST, calls the
 * callbacks and publishes the event. Arguments that cannot be sent yield an empty request, for
 * which run ends at once without any callback. Callers start the returned routine themselves,
 * while Logout starts its own.
 */
#include "io/WebIO.h"


#include "core/App.h"
#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/scene/Ref.h"
#include "protocol/Answer.h"
#include "protocol/Base64Url.h"
#include "protocol/Requests.h"
#include "protocol/ServerSettings.h"

namespace {

using engine::net::HttpMethod;
using engine::net::HttpRequest;

HttpRequest jsonRequest(HttpMethod method, std::string uri, std::string body = {}) {
    HttpRequest request{method, std::move(uri), {{"Content-Type", WebIO::kJsonType}}, std::move(body)};
    return request;
}

}  // namespace

// A field missing from the answer becomes an empty string; only a body that cannot be read as an
// answer gives absent, which run treats as no answer.
std::optional<SignEvent> WebIO::readEnvelope(const std::string& body) {
    const std::optional<protocol::Answer> answer = protocol::readAnswer(body);
    if (!answer) return std::nullopt;
    return SignEvent{answer->token.value_or(""), answer->uid.value_or(""), answer->status.value_or(""),
                     answer->message.value_or("")};
}

engine::Routine WebIO::Get(std::string uri) {
    if (uri.empty()) return run({}, Reading::none, {});
    return run(jsonRequest(HttpMethod::Get, std::move(uri)), Reading::getBody, {});
}

engine::Routine WebIO::PostByJson(std::string uri, std::string data, OnNoAnswer onNoAnswer) {
    if (uri.empty() || data.empty()) return run({}, Reading::none, {});
    return run(jsonRequest(HttpMethod::Post, std::move(uri), std::move(data)), Reading::envelope, std::move(onNoAnswer));
}

engine::Routine WebIO::PostByForm(std::string uri, std::optional<WebForm> form, OnNoAnswer onNoAnswer,
                                  OnAnswer onAnswer) {
    if (uri.empty() || !form) return run({}, Reading::none, {});
    HttpRequest request{HttpMethod::Post, std::move(uri), {{"Content-Type", kFormType}}, form->encoded()};
    return run(std::move(request), Reading::envelope, std::move(onNoAnswer), std::move(onAnswer));
}

void WebIO::Logout(const std::string& token) {
    if (token.empty() || baseUrl.empty()) return;
    WebForm form;
    form.AddField(std::string(protocol::logoutFields[0]), token);
    form.AddField(std::string(protocol::logoutFields[1]), checksum);
    HttpRequest request{HttpMethod::Post, address(protocol::logoutPath), {{"Content-Type", kFormType}}, form.encoded()};
    startRoutine(run(std::move(request), Reading::none, {}));
}

engine::Routine WebIO::postFields(std::string_view path, std::span<const std::string_view> names,
                                  std::initializer_list<std::string> values, OnNoAnswer onNoAnswer, OnBody onBody) {
    // The count check keeps the walk over values below from running past its end. Names and values
    // are paired by position, so callers must list the values in the order of the protocol's
    // names.
    if (baseUrl.empty() || names.size() != values.size()) return run({}, Reading::none, {});
    WebForm form;
    const std::string* value = values.begin();
    for (const std::string_view name : names) form.AddField(std::string(name), *value++);
    HttpRequest request{HttpMethod::Post, address(path), {{"Content-Type", kFormType}}, form.encoded()};
    return run(std::move(request), Reading::envelope, std::move(onNoAnswer), {}, std::move(onBody));
}

engine::Routine WebIO::Leaderboard(const std::string& token, std::string_view board, OnNoAnswer onNoAnswer,
                                   OnBody onBody) {
    return postFields(protocol::leaderboardPath, protocol::leaderboardFields, {token, std::string(board), checksum},
                      std::move(onNoAnswer), std::move(onBody));
}

engine::Routine WebIO::Replay(const std::string& token, const std::string& run, OnNoAnswer onNoAnswer, OnBody onBody) {
    return postFields(protocol::replayPath, protocol::replayFields, {token, run, checksum}, std::move(onNoAnswer),
                      std::move(onBody));
}

engine::Routine WebIO::SendRun(const std::string& token, std::string_view replay, OnNoAnswer onNoAnswer, OnBody onBody) {
    // Three bytes of 255 take four characters as base64url but nine when percent-encoded, so
    // binary replay data stays compact in the form.
    return postFields(protocol::runPath, protocol::runFields, {token, protocol::toBase64Url(replay), checksum},
                      std::move(onNoAnswer), std::move(onBody));
}

// The answer is neither parsed nor published and there is no callback, so a caller can look only
// at GetRes.
engine::Routine WebIO::Put(std::string uri, std::string data) {
    if (uri.empty() || data.empty()) return run({}, Reading::none, {});
    return run(jsonRequest(HttpMethod::Put, std::move(uri), std::move(data)), Reading::none, {});
}

engine::Routine WebIO::Delete(std::string uri) {
    if (uri.empty()) return run({}, Reading::none, {});
    return run(jsonRequest(HttpMethod::Delete, std::move(uri)), Reading::none, {});
}

std::shared_ptr<const engine::net::HttpTransfer> WebIO::start(engine::net::HttpRequest request) {
    if (!protocol::isHttpsUrl(request.url)) {
        App::LogWarning("WebIO: refused to send to a server address that does not start with https://");
        return nullptr;
    }
    engine::net::HttpClient* const client = engine::net::HttpClient::current();
    if (!client) return nullptr;
    return client->send(std::move(request));
}

// Parameters are taken by value because the coroutine outlives the call that made it; references
// could dangle after the first wait.
engine::Routine WebIO::run(HttpRequest request, Reading reading, OnNoAnswer onNoAnswer, OnAnswer onAnswer,
                           OnBody onBody) {
    if (request.url.empty()) co_return;  // nothing to send
    // The routine runs on its caller's behaviour; this client may go first.
    const engine::Ref<WebIO> self(this);
    // Clearing here makes a Get whose address is refused leave GetRes absent, not holding an older
    // body. Other requests keep the old body until theirs completes.
    if (reading == Reading::getBody) res.reset();
    const std::shared_ptr<const engine::net::HttpTransfer> transfer = start(std::move(request));
    if (!transfer) {
        if (reading == Reading::envelope && onNoAnswer) onNoAnswer();
        co_return;
    }
    while (!transfer->done()) co_await engine::NextFrame{};
    const engine::net::HttpResponse& response = transfer->response();
    if (response.failure != engine::net::HttpFailure::none)
        App::LogWarning(std::string("WebIO: no answer from the server (") + engine::net::toString(response.failure) + ")");
    // The client may be gone after the wait, so res is written only if it is still there.
    // Callbacks and the event go ahead regardless, so nothing below may touch members.
    WebIO* const web = self.get();
    // The body is pasted in unescaped as a JSON value: [1,2] becomes {"data":[1,2]}.
    if (web) web->res = "{\"data\":" + response.body + "}";
    if (reading != Reading::envelope) co_return;
    const std::optional<SignEvent> event = readEnvelope(response.body);
    if (!event) {
        if (onNoAnswer) onNoAnswer();
        co_return;
    }
    // A readable envelope gets here whatever its status says, so callbacks must look at it
    // themselves. They run before the event, letting the requester act ahead of general listeners.
    if (onAnswer) onAnswer(*event);
    if (onBody) onBody(*event, response.body);
    Eventon<SignEvent>::Trigger(*event);
}
