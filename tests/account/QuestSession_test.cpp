// The quest uploads against an HTTPS server on loopback: which answers take an amount off, an
// ended session signing the player out with the amounts kept for the account, and the
// sign-out that ends the session on the server too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "../NetTestSupport.h"
#include "AccountFixture.h"
#include "account/SessionEnd.h"
#include "app/Summary.h"
#include "meta/model/QuestMng.h"
#include "meta/model/QuestUploader.h"

namespace {

using account_test::AccountFixture;

constexpr const char* kEnded = "Phiên đăng nhập đã hết hạn hoặc không hợp lệ, hãy đăng nhập lại !";

std::string envelope(const std::string& status, const std::string& message = "") {
    return R"({"status":")" + status + R"(","message":")" + message + R"(","data":{}})";
}

struct QuestSession : AccountFixture {
    engine::GameObject* questObject = nullptr;
    QuestMng* quests = nullptr;
    std::string questAnswer = envelope("200");

    QuestSession() {
        questObject = &engine->scene().createObject("QuestMng", nullptr, false);
        quests = &questObject->addComponent<QuestMng>();
        quests->bases = {{"Chạy", "", 100, 50}, {"Nhảy", "", 30, 20}};
        quests->checksum = web->checksum;
        quests->post = questPostThrough(*web);
        quests->signToken = [this] { return game->getSignToken(); };
        quests->userId = [this] { return game->getUserId(); };
        quests->sessionEnded = [](const std::string& message) { endSession(message); };
        questObject->setActive(true);
    }

    /// Serves the sign-in with `answer`, the quests with `questAnswer`, and the sign-out.
    void serveAll() {
        server.emplace(pem);
        const auto handler = [this](const std::string& reply) {
            return [this, reply](const httplib::Request& request, httplib::Response& response) {
                const std::lock_guard guard(lock);
                bodies.push_back(request.path + "?" + request.body);
                response.set_content(reply.empty() ? questAnswer : reply, "application/json");
            };
        };
        server->routes()
            .Post("/player/login", handler(answer))
            .Post("/player/quest", handler(""))
            .Post("/player/logout", handler(envelope("200")));
        server->start();
        web->baseUrl = server->url();
    }

    void answerQuests(const std::string& body) {
        const std::lock_guard guard(lock);
        questAnswer = body;
    }

    /// Frames with a moment of real time each, until the save's chain has sent every quest and
    /// every answer was read.
    void upload() {
        for (int frame = 0; frame < 4000; ++frame) {
            step();
            const bool out = quests->isUploading(0) || quests->isUploading(1) || client->inFlight() > 0;
            if (frame > 150 && !out) return;  // the chain steps a fifth of a second per quest
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the uploads never completed";
    }

    std::vector<std::string> sentTo(const std::string& path) {
        const std::lock_guard guard(lock);
        std::vector<std::string> found;
        for (const std::string& body : bodies)
            if (body.starts_with(path + "?")) found.push_back(body.substr(path.size() + 1));
        return found;
    }
};

TEST_F(QuestSession, OnlyATakenOrRefusedUploadTakesTheAmountOff) {
    const struct {
        const char* what;
        std::string body;  // what the server answers; "gone": no server at all
        bool taken;
    } cases[] = {
        {"200", envelope("200"), true},
        {"400", envelope("400", "Nhiệm vụ không hợp lệ !"), true},
        {"401", envelope("401", kEnded), false},
        {"500", envelope("500"), false},
        {"429", envelope("429"), false},
        {"an empty answer", "", false},
        {"no answer", "gone", false},
    };
    serveAll();
    const std::string served = web->baseUrl;
    const net_test::LoopbackSocket closed(false);  // a port nobody listens on
    for (const auto& c : cases) {
        questObject->setActive(false);
        store->remove(QuestMng::kUploadKey);
        store->remove(QuestMng::kSaveKey);
        questObject->setActive(true);
        game->signIn("tok-1", "u-4471");
        answerQuests(c.body);
        web->baseUrl = c.body == "gone" ? "https://127.0.0.1:" + std::to_string(closed.port()) : served;
        quests->Collect(1, 2);
        quests->Save();
        upload();
        EXPECT_EQ(quests->pendingOf(1), c.taken ? 0 : 2) << c.what;
    }
    EXPECT_GE(sentTo("/player/quest").size(), 6u);
}

TEST_F(QuestSession, AnEndedSessionSignsOutKeepsTheAmountsAndSendsThemAtTheNextSignIn) {
    serveAll();
    game->signIn("tok-old", "u-4471");
    UISign::show();  // open while the answer comes
    step();
    ASSERT_TRUE(isOpen(UISign::Instance()));
    answerQuests(envelope("401", kEnded));
    quests->Collect(1, 2);
    quests->Save();
    upload();
    EXPECT_FALSE(game->getSignToken()) << "signed out";
    EXPECT_FALSE(game->getUserId());
    EXPECT_EQ(notice(), kEnded) << "the server's message is shown";
    EXPECT_FALSE(isOpen(UISign::Instance())) << "the open sign dialog closes on that answer";
    EXPECT_EQ(quests->pendingOf(1), 2) << "the amount waits for the account";
    const nlohmann::json summary = nlohmann::json::parse(runSummary(*engine, game, nullptr, std::nullopt));
    EXPECT_EQ(summary["signed_in"], false);

    // Signing in again as that user sends it, with the new token.
    answerQuests(envelope("200"));
    UISign& again = openSign(false);
    again.inpSignAcc->setText("lananh");
    again.inpSignPwd->setText("Secret99");
    again.btnSign->click();
    settle();
    ASSERT_EQ(game->getSignToken(), "tok-5d1e");
    upload();
    EXPECT_EQ(quests->pendingOf(1), 0);
    int delivered = 0;
    for (const std::string& body : sentTo("/player/quest"))
        if (body.starts_with("token=tok-5d1e&id=2&value=2&")) ++delivered;
    EXPECT_EQ(delivered, 1) << testing::PrintToString(sentTo("/player/quest"));
}

TEST_F(QuestSession, SigningOutEndsTheSessionOnTheServerAndForgetsTheTokenEitherWay) {
    for (const bool reachable : {true, false}) {
        const std::string what = reachable ? "server up" : "server gone";
        if (reachable) serveAll();
        else server.reset();
        game->signIn("tok-1", "u-4471");
        quests->Collect(1, 2);
        UISetting& setting = openSetting();
        setting.btnExit->click();
        UISetting::Close();  // nothing waits for the request: closing the dialog does not stop it
        EXPECT_FALSE(game->getSignToken()) << what << ": forgotten at once";
        EXPECT_EQ(quests->pendingOf(1), 0) << what << ": the account's amounts go with it";
        settle();
        EXPECT_FALSE(game->getSignToken()) << what;
    }
    const std::vector<std::string> logouts = sentTo("/player/logout");
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0], "token=tok-1&checksum=482915736");
}

}  // namespace
