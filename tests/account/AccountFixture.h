#pragma once

// The settings and sign dialogs as authored, over a headless screen world with a game manager,
// a web client and, when a test asks, an HTTPS server on loopback that answers the sign forms.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../TlsTestServer.h"
#include "../ui/ScreenFixture.h"
#include "account/UISetting.h"
#include "account/UISign.h"
#include "engine/net/HttpClient.h"
#include "io/WebIO.h"
#include "ui/screens/UINotify.h"

namespace account_test {

struct AccountFixture : screen_test::ScreenFixture {
    test_ca::PemFiles pem = test_ca::make(temp.path(), "game");
    std::optional<TlsTestServer> server;
    std::mutex lock;
    std::vector<std::string> bodies;  ///< the forms that reached the server, in order
    std::string answer = R"({"status":"200","message":"","data":{"token":"tok-5d1e","uid":"u-4471"}})";
    std::optional<engine::net::HttpClient> client;
    WebIO* web = nullptr;

    AccountFixture() {
        web = &engine->scene().createObject("WebIO").addComponent<WebIO>();
        web->checksum = "482915736";
        useClient({});
    }
    ~AccountFixture() override {
        if (client) engine->removeService(*client);
    }

    /// A web client with these settings (the CA of the test server is trusted).
    void useClient(engine::net::HttpSettings settings) {
        if (client) engine->removeService(*client);
        settings.caFile = pem.caCert.string();
        client.emplace(settings);
        engine->addService(*client);
    }

    /// Serves the sign forms with `answer`.
    void serve() {
        server.emplace(pem);
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard guard(lock);
            bodies.push_back(request.path + "?" + request.body);
            response.set_content(answer, "application/json");
        };
        server->routes().Post("/player/login", handler).Post("/player/register", handler);
        server->start();
        web->baseUrl = server->url();
    }

    int requests() {
        const std::lock_guard guard(lock);
        return static_cast<int>(bodies.size());
    }

    /// Frames with a moment of real time each, until nothing is in flight.
    void settle() {
        for (int frame = 0; frame < 4000; ++frame) {
            step();
            if (client->inFlight() == 0 && frame > 1) {
                step();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the transfer never completed";
    }

    UISetting& openSetting() {
        UISetting::show();
        step();
        UISetting* const setting = UISetting::Instance();
        EXPECT_NE(setting, nullptr);
        return *setting;
    }

    /// Opens the sign dialog through the settings dialog, on its sign-in or registration form.
    UISign& openSign(bool registration) {
        UISetting& setting = openSetting();
        (registration ? setting.btnReg : setting.btnSign)->click();
        step();
        UISign* const sign = UISign::Instance();
        EXPECT_NE(sign, nullptr);
        return *sign;
    }

    static bool isOpen(const engine::Behaviour* dialog) { return dialog && dialog->gameObject().activeInHierarchy(); }
    static bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
    static bool shown(const engine::Ref<engine::ui::Button>& button) {
        return button && button->gameObject().activeInHierarchy();
    }
    static std::string noteOf(const engine::Ref<engine::ui::Text>& text) { return text ? text->text() : "<none>"; }
    static std::string notice() {
        const UINotify* const notify = UINotify::Instance();
        return isOpen(notify) && notify->txt ? notify->txt->text() : std::string();
    }
};

}  // namespace account_test
