// A bounded burst of players through a load balancer: each registers, signs in and uploads quest
// amounts; an upload without an answer (a server gone mid-request, a balancer's 502) is sent
// again with the same request id until it is answered. Prints one JSON line and writes the totals
// the acknowledged uploads add up to, one "uid quest day total" line each, for a check against
// `runner-server stats`.
//   bench_server_burst --port P --ca FILE --clients C --uploads N --totals FILE [--form six|four]
// (four: the upload without request id and day, whose resends a server may count twice.)
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "protocol/Answer.h"
#include "protocol/Form.h"
#include "protocol/ServerSettings.h"
#include "server/Requests.h"

namespace {

std::string argument(const std::vector<std::string>& args, const std::string& flag, const std::string& fallback) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : fallback;
}

std::string utcToday() { return server::Requests::utcDay(std::time(nullptr)); }

/// 16 random bytes as hex, from the system's random device.
std::string requestId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", device());
        id += part;
    }
    return id;
}

struct Sent {
    std::optional<protocol::Answer> answer;  ///< absent: no answer the game would read
    bool sentAgain = false;
};

/// Posts until answered ("200" or a refusal other than 429/500), on a new connection each try.
Sent postUntilAnswered(const int port, const std::string& ca, const std::string& path, const std::string& body) {
    Sent sent;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (attempt > 0) {
            sent.sentAgain = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        httplib::SSLClient client("127.0.0.1", port);
        client.set_ca_cert_path(ca.c_str());
        client.enable_server_certificate_verification(true);
        client.set_read_timeout(10);
        const httplib::Result result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        if (!result) continue;
        sent.answer = protocol::readAnswer(result->body);
        if (sent.answer && sent.answer->status && *sent.answer->status != "429" && *sent.answer->status != "500") return sent;
        sent.answer.reset();
    }
    return sent;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int port = std::stoi(argument(args, "--port", "8443"));
    const std::string ca = argument(args, "--ca", "tls/ca.pem");
    const int clients = std::clamp(std::stoi(argument(args, "--clients", "16")), 1, 256);
    const int uploads = std::clamp(std::stoi(argument(args, "--uploads", "50")), 1, 10'000);
    const bool sixFields = argument(args, "--form", "six") == "six";
    const std::string totalsFile = argument(args, "--totals", "totals.txt");
    const std::string checksum =
        protocol::readServerSettings(RUNNER_SOURCE_DIR "/content/config/server.json").settings->checksum;
    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    const std::string day = utcToday();

    std::mutex mutex;
    std::map<std::tuple<std::string, int, std::string>, long long> acknowledged;  // uid, quest, day
    std::atomic<long> answered = 0, refused = 0, unanswered = 0, resent = 0, signInFailures = 0;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            const std::string name = "burst" + run + "_" + std::to_string(c);
            const Sent registered = postUntilAnswered(
                port, ca, "/player/register",
                protocol::encodeForm({{"username", name}, {"password", "burst-password"}, {"email", "b@example.vn"}, {"checksum", checksum}}));
            const Sent login = postUntilAnswered(
                port, ca, "/player/login", protocol::encodeForm({{"username", name}, {"password", "burst-password"}, {"checksum", checksum}}));
            if (!registered.answer || !registered.answer->uid || !login.answer || !login.answer->token) {
                ++signInFailures;
                return;
            }
            const std::string uid = *registered.answer->uid;
            for (int n = 0; n < uploads; ++n) {
                const int quest = 1 + n % 6;
                const int value = 1 + n % 5;
                protocol::Form form{{"token", *login.answer->token}, {"id", std::to_string(quest)},
                                    {"value", std::to_string(value)}, {"checksum", checksum}};
                if (sixFields) {
                    form.push_back({"request", requestId()});
                    form.push_back({"day", day});
                }
                const Sent sent = postUntilAnswered(port, ca, "/player/quest", protocol::encodeForm(form));
                if (sent.sentAgain) ++resent;
                if (!sent.answer) {
                    ++unanswered;
                } else if (sent.answer->status == "200") {
                    ++answered;
                    const std::lock_guard lock(mutex);
                    acknowledged[{uid, quest, day}] += value;
                } else {
                    ++refused;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    std::ofstream out(totalsFile);
    for (const auto& [key, total] : acknowledged)
        out << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key) << " " << total << "\n";
    std::printf("{\"what\": \"burst\", \"clients\": %d, \"uploads_acknowledged\": %ld, \"refused\": %ld, "
                "\"unanswered\": %ld, \"sent_again\": %ld, \"sign_in_failures\": %ld}\n",
                clients, answered.load(), refused.load(), unanswered.load(), resent.load(), signInFailures.load());
    return unanswered == 0 && refused == 0 && signInFailures == 0 ? 0 : 1;
}
