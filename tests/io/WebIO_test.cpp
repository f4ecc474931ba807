/*
 * Runs WebIO requests against a local TLS server and checks the three things that can come back: a
 * published SignEvent, the text kept in GetRes(), or a call of the no-answer callback. The fixture
 * joins the server, an HttpClient and an engine; a test starts a WebIO routine on the Caller and
 * settle() steps the engine until the client has nothing in flight. Handlers record the request
 * bodies under a lock, so a test can also prove that nothing was sent. The tests drive the frames
 * themselves, so expectations have to come after settle() or explicit steps.
 */
#include "io/WebIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../NetTestSupport.h"
#include "../TempFolder.h"
#include "../TlsTestServer.h"
#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpSettings;

/// Stands for the sign dialog: starts the routines and hears SignEvent.
class Caller : public engine::Behaviour {
public:
    std::vector<SignEvent> heard;
    int noAnswers = 0;

    void onSign(const SignEvent& event) { heard.push_back(event); }

protected:
    // Subscribing and unsubscribing build the delegate from the same method and object, so the
    // second finds what the first added. Tied to enable and disable, the subscription cannot
    // outlast the active caller.
    void OnEnable() override { Eventon<SignEvent>::subscribe(Eventon<SignEvent>::Delegate::of<&Caller::onSign>(this)); }
    void OnDisable() override {
        Eventon<SignEvent>::unsubscribe(Eventon<SignEvent>::Delegate::of<&Caller::onSign>(this));
    }
};

struct WebIOTest : ::testing::Test {
    TempFolder folder;
    test_ca::PemFiles pem = test_ca::make(folder.path(), "game");
    TlsTestServer server{pem};
    // Guards bodies: handlers append on the server's threads while the test thread reads.
    std::mutex lock;
    std::vector<std::string> bodies;  // what reached the server
    std::optional<HttpClient> client;
    engine::Engine engine;
    WebIO* web = nullptr;
    Caller* caller = nullptr;

    // Routes are set before the server starts, and the client is built only once its settings name
    // the test CA, which is why it is an optional filled by emplace.
    WebIOTest() {
        // Each path answers one of the cases.
        const auto answer = [this](const char* body, int status) {
            // The returned handler copies this, body and status, because it runs long after the
            // constructor and its local answer are gone. The body pointer stays valid since the
            // routes pass string literals.
            return [this, body, status](const httplib::Request& request, httplib::Response& response) {
                {
                    const std::lock_guard guard(lock);
                    bodies.push_back(request.body);
                }
                response.status = status;
                response.set_content(body, "application/json");
            };
        };
        server.routes()
            .Post("/no-data", answer(R"({"status":"400","message":"Sai mật khẩu"})", 200))
            .Post("/refused", answer(R"({"status":400,"message":"Tài khoản đã tồn tại","data":{"token":"","uid":""}})", 400))
            .Post("/ok", answer(R"({"status":"200","message":"","data":{"token":"tok-9f3a","uid":"u-81c2"}})", 200))
            .Post("/not-json", answer("<html>gateway error</html>", 502))
            .Post("/array", answer("[1,2]", 200))
            .Get("/thing", answer(R"([1,"two"])", 200))
            .Put("/thing", answer("put-done", 200))
            .Delete("/thing", answer("", 204));
        server.start();
        HttpSettings settings;
        settings.caFile = pem.caCert.string();
        client.emplace(settings);
        engine.addService(*client);
        web = &engine.scene().createObject("WebIO").addComponent<WebIO>();
        caller = &engine.scene().createObject("Caller").addComponent<Caller>();
        web->baseUrl = server.url();
    }
    // Takes the client out of the engine while both still exist. Members are destroyed in reverse
    // order, so the engine, declared after the client, goes first.
    ~WebIOTest() override { engine.removeService(*client); }

    /// Runs frames (with a moment of real time each) until nothing is in flight.
    void settle() {
        for (int frame = 0; frame < 4000; ++frame) {
            engine.step();
            // At least three steps run (frames 0, 1 and 2), even with nothing in flight: a routine
            // just started may not have sent its request yet, and an idle client would otherwise
            // look finished. A test that sends nothing therefore ends after three steps.
            if (client->inFlight() == 0 && frame > 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reached after 4000 frames, at least four seconds of sleeping. FAIL() returns from
        // settle() only, so the calling test goes on to its own expectations.
        FAIL() << "the transfer never completed";
    }

    WebIO::OnNoAnswer countNoAnswer() {
        return [this] { ++caller->noAnswers; };
    }

    // Counts the requests that reached a recording handler; one that never left the client does
    // not show up here.
    int requests() {
        const std::lock_guard guard(lock);
        return static_cast<int>(bodies.size());
    }
};

// The event is filled from the JSON body, not from the HTTP code: /no-data answers HTTP 200 yet
// publishes status "400". /refused carries its status as the number 400, which must arrive as the
// same text.
TEST_F(WebIOTest, PostAnswersArePublishedAsTheirEnvelopeWhateverTheHttpStatus) {
    const struct {
        const char* path;
        SignEvent expected;
    } cases[] = {
        {"/no-data", {"", "", "400", "Sai mật khẩu"}},                 // a status without data
        {"/refused", {"", "", "400", "Tài khoản đã tồn tại"}},         // an error code with a JSON body
        {"/ok", {"tok-9f3a", "u-81c2", "200", ""}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a size of 1 means exactly one event from this request.
        caller->heard.clear();
        caller->startRoutine(web->PostByForm(web->address(c.path), WebForm().AddField("a", "1"), countNoAnswer()));
        settle();
        ASSERT_EQ(caller->heard.size(), 1u) << c.path;
        const SignEvent& got = caller->heard.front();
        EXPECT_EQ(got.signToken, c.expected.signToken) << c.path;
        EXPECT_EQ(got.uid, c.expected.uid) << c.path;
        EXPECT_EQ(got.status, c.expected.status) << c.path << ": a number reads as its text";
        EXPECT_EQ(got.message, c.expected.message) << c.path;
    }
    EXPECT_EQ(caller->noAnswers, 0);
    caller->heard.clear();
    caller->startRoutine(web->PostByJson(web->address("/ok"), R"({"x":1})", countNoAnswer()));
    settle();
    ASSERT_EQ(caller->heard.size(), 1u);
    EXPECT_EQ(caller->heard.front().uid, "u-81c2");
}

TEST_F(WebIOTest, TheFormGoesUrlEncodedInItsOrder) {
    WebForm form;
    form.AddField("username", "Lan Anh&1").AddField("password", "mật=khẩu").AddField("id", std::int64_t{3});
    caller->startRoutine(web->PostByForm(web->address("/ok"), form));
    settle();
    const std::lock_guard guard(lock);
    ASSERT_EQ(bodies.size(), 1u);
    // A space becomes %20 rather than a plus sign, and the & and = inside values become %26 and
    // %3D, so they cannot be taken for separators. Other characters are encoded byte by byte in
    // UTF-8: ậ gives %E1%BA%AD.
    EXPECT_EQ(bodies.front(), "username=Lan%20Anh%261&password=m%E1%BA%ADt%3Dkh%E1%BA%A9u&id=3");
}

TEST_F(WebIOTest, AnAnswerThatIsNotAJsonObjectPublishesNothingAndTellsTheCaller) {
    for (const char* path : {"/not-json", "/array"}) {
        caller->startRoutine(web->PostByForm(web->address(path), WebForm().AddField("a", "1"), countNoAnswer()));
        settle();
    }
    EXPECT_TRUE(caller->heard.empty());
    EXPECT_EQ(caller->noAnswers, 2);
    // An array is valid JSON but not an object, so it publishes nothing, yet its wrapped text is
    // kept. It was requested last, so its text is the one found here.
    EXPECT_EQ(web->GetRes(), std::optional<std::string>("{\"data\":[1,2]}"));
}

// The wrapping is plain text around the body, with no parsing or quoting: put-done stays bare and
// the empty 204 answer gives {"data":}. Code that reads GetRes() cannot count on valid JSON.
TEST_F(WebIOTest, GetPutAndDeleteKeepTheWrappedBodyAndPublishNothing) {
    caller->startRoutine(web->Get(web->address("/thing")));
    settle();
    EXPECT_EQ(web->GetRes(), std::optional<std::string>(R"({"data":[1,"two"]})"));
    caller->startRoutine(web->Put(web->address("/thing"), R"({"v":1})"));
    settle();
    EXPECT_EQ(web->GetRes(), std::optional<std::string>(R"({"data":put-done})"));
    caller->startRoutine(web->Delete(web->address("/thing")));
    settle();
    EXPECT_EQ(web->GetRes(), std::optional<std::string>(R"({"data":})"));
    EXPECT_TRUE(caller->heard.empty());
}

// An empty address, JSON body or form ends the routine before any request. This does not count as
// a missing answer, so the callback stays silent and GetRes() has no value.
TEST_F(WebIOTest, EmptyArgumentsSendNothing) {
    caller->startRoutine(web->Get(""));
    caller->startRoutine(web->PostByJson(web->address("/ok"), "", countNoAnswer()));
    caller->startRoutine(web->PostByForm(web->address("/ok"), std::nullopt, countNoAnswer()));
    caller->startRoutine(web->PostByForm("", WebForm().AddField("a", "1"), countNoAnswer()));
    caller->startRoutine(web->Put(web->address("/thing"), ""));
    settle();
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(caller->heard.empty());
    EXPECT_EQ(caller->noAnswers, 0);
    EXPECT_FALSE(web->GetRes());
}

TEST_F(WebIOTest, AFailedConnectionPublishesNothingAndTellsTheCaller) {
    // The socket lives only inside the inner block: it yields a port number that was free, and is
    // gone before the request, so that the connection finds no listener.
    int closedPort = 0;
    {
        const net_test::LoopbackSocket bound(false);
        closedPort = bound.port();
    }
    caller->startRoutine(web->PostByForm("https://127.0.0.1:" + std::to_string(closedPort) + "/player/login",
                                         WebForm().AddField("a", "1"), countNoAnswer()));
    settle();
    EXPECT_TRUE(caller->heard.empty());
    EXPECT_EQ(caller->noAnswers, 1);
}

// Unlike an empty argument, a refused address does call the no-answer callback, so a caller
// waiting for a reply learns that none will come.
TEST_F(WebIOTest, APlainAddressIsRefusedWithALogLineAndNoRequest) {
    const engine::CapturedLog log;
    web->baseUrl = "http://127.0.0.1:" + std::to_string(server.port());
    caller->startRoutine(web->PostByForm(web->address("/ok"), WebForm().AddField("a", "1"), countNoAnswer()));
    settle();
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(caller->heard.empty());
    EXPECT_EQ(caller->noAnswers, 1);
    bool said = false;
    for (const engine::LogLine& line : log.lines()) said = said || line.message.find("https://") != std::string::npos;
    EXPECT_TRUE(said) << "the refusal names the rule it broke";
}

TEST_F(WebIOTest, ACallerThatGoesAwayAbandonsItsRequest) {
    // Nothing answers on this socket, so the request is still pending after two steps. settle()
    // would be wrong here, as it would go on stepping in wait of an end.
    const net_test::LoopbackSocket silent(true);
    caller->startRoutine(web->PostByForm("https://127.0.0.1:" + std::to_string(silent.port()) + "/player/login",
                                         WebForm().AddField("a", "1"), countNoAnswer()));
    engine.step();
    engine.step();
    EXPECT_EQ(client->inFlight(), 1u);
    caller->gameObject().setActive(false);  // its routines end
    engine.step();
    engine.step();
    EXPECT_EQ(client->inFlight(), 0u);
    // Giving up is the caller's own doing, so the callback is not run for a caller that has left.
    EXPECT_EQ(caller->noAnswers, 0);
}

// Both requests run together, one through the success path and one through the failed-answer path,
// so log lines of either would be caught. The single event shows that the token really arrived,
// without which its absence from the log would prove nothing.
TEST_F(WebIOTest, NeitherPasswordNorTokenReachesTheLog) {
    const engine::CapturedLog log;
    caller->startRoutine(web->PostByForm(web->address("/ok"),
                                         WebForm().AddField("username", "lananh").AddField("password", "pw-7c1e")));
    caller->startRoutine(web->PostByForm(web->address("/not-json"), WebForm().AddField("password", "pw-7c1e")));
    settle();
    ASSERT_EQ(caller->heard.size(), 1u);
    for (const engine::LogLine& line : log.lines()) {
        EXPECT_EQ(line.message.find("pw-7c1e"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("tok-9f3a"), std::string::npos) << line.message;
    }
}

}  // namespace
