// Load for the game server, over HTTPS on loopback. Two roles:
//   bench_server_load floor --tls DIR --port P
//       the server's event loop answering a fixed text to any request (the floor to compare with)
//   bench_server_load load --port P --ca FILE --what quest|upload|floor|login|player --clients C --seconds S
//       C clients at once; prints one JSON line: requests, per second, p50 and p99 in ms
//       (quest: the four-field upload of older games; upload: the game's, with a request id and day;
//       player: each logs in on a new connection and uploads six quests, over and over; login
//       and upload times apart, and every failure or 30 s timeout counted)
// Bounded: every run ends after S seconds (login: one round of C logins, repeated S times).
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Answer.h"
#include "protocol/Form.h"
#include "protocol/ServerSettings.h"
#include "server/EventServer.h"
#include "server/Metrics.h"
#include "server/Requests.h"
#include "server/TlsInit.h"
#include "server/UsableCores.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the argument that follows the first exact match of the flag, or the fallback when the
// flag is absent or ends the command line.
std::string argument(const std::vector<std::string>& args, const std::string& flag, const std::string& fallback) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : fallback;
}

// Runs until SIGTERM or SIGINT. The handler does no work of its own, so what a load run measures
// against it is the cost of the connection, TLS and the event loop.
int floorServer(const std::vector<std::string>& args) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Must come before any thread starts: new threads inherit the signal mask. With both signals
    // blocked everywhere they stay pending until sigwait below takes them; otherwise their default
    // action would end the process at once.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // The game server's own event loop and TLS set-up, answering at once with a fixed text.
    server::Metrics metrics;
    server::EventServerSettings settings;
    settings.port = std::stoi(argument(args, "--port", "0"));
    settings.tls = server::tlsFiles(argument(args, "--tls", "tls"));
    settings.ioThreads = server::usableCores();
    // The load clients connect from loopback and so share one address; the allowance has to exceed
    // the number of connections they open together.
    settings.connectionsPerAddress = 100'000;
    // Builds the answer for both handlers below. Only the HTTP status varies; the body reads "200"
    // even for a malformed request.
    const auto fixed = [](const int status) {
        server::OutgoingAnswer answer;
        answer.status = status;
        answer.body = R"({"status":"200","message":"ok"})";
        return answer;
    };
    // The handler responds before it returns and ignores the request's content, so any path gets
    // the same answer. The handlers hold a reference to the lambda above, which outlives the
    // server object because it is declared first.
    server::EventServer http(
        settings,
        {.handle = [&](server::IncomingRequest, const server::EventHandlers::Respond& respond) { respond(fixed(200)); },
         .malformed = fixed,
         .answered = [](const server::IncomingRequest&, int, double) {}},
        metrics);
    // The main thread is busy in run(), so a second thread waits for the signal and calls stop().
    // It is joined before the server object it refers to is destroyed.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stop, &signal);
        http.stop();
    });
    http.run();
    stopper.join();
    return 0;
}

// One HTTPS connection to the server, kept alive between posts. Its lifetime decides what a mode
// measures: a new Client per login pays for connecting and the TLS handshake again, while one kept
// for the whole run pays once.
struct Client {
    explicit Client(const int port, const std::string& ca) : http("127.0.0.1", port) {
        http.set_ca_cert_path(ca.c_str());
        // The server's certificate must chain to the given CA file; otherwise the handshake fails
        // and post returns nothing.
        http.enable_server_certificate_verification(true);
        http.set_keep_alive(true);
        // Turns off Nagle's algorithm, which could hold back small writes and add waiting time to
        // the latencies.
        http.set_tcp_nodelay(true);
        http.set_read_timeout(60);
    }
    // Gives nothing when the exchange itself failed, for example on a refused connection or a
    // timeout. The HTTP status is not looked at; callers judge by the status or token inside the
    // answer's text.
    std::optional<protocol::Answer> post(const std::string& path, const std::string& body) {
        const httplib::Result result = http.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        return result ? protocol::readAnswer(result->body) : std::nullopt;
    }
    httplib::SSLClient http;
};

// Takes its list by value because it sorts it, leaving the caller's order alone. The index is
// share times size, rounded down: of 150 values, 0.99 gives index 148. A share of 1.0 would give
// 150, one past the end, so it is held to 149, the maximum. An empty list gives 0.
double percentile(std::vector<double> values, const double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// Merges the per-client lists, since a percentile must be taken over all samples together and not
// averaged from each client's own.
std::vector<double> joined(const std::vector<std::vector<double>>& lists) {
    std::vector<double> all;
    for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Prints login and upload times apart, as a login includes setting up the connection and an upload
// does not. The failure count covers both kinds and makes the exit status 1 when it isn't zero.
int reportPlayers(const std::vector<std::vector<double>>& logins, const std::vector<std::vector<double>>& uploads,
                  const long failures, const Clock::duration elapsed) {
    const std::vector<double> login = joined(logins);
    const std::vector<double> upload = joined(uploads);
    std::printf("{\"what\": \"player\", \"logins\": %zu, \"login_p50_ms\": %.1f, \"login_p99_ms\": %.1f, "
                "\"login_max_ms\": %.1f, \"uploads\": %zu, \"upload_p50_ms\": %.2f, \"upload_p99_ms\": %.2f, "
                "\"upload_max_ms\": %.1f, \"failures\": %ld, \"seconds\": %.1f}\n",
                login.size(), percentile(login, 0.5), percentile(login, 0.99), percentile(login, 1.0), upload.size(),
                percentile(upload, 0.5), percentile(upload, 0.99), percentile(upload, 1.0), failures,
                std::chrono::duration<double>(elapsed).count());
    return failures == 0 ? 0 : 1;
}

// Registers accounts where the mode needs them, starts one thread per client, joins them and
// prints the result. The threads share only the failure counter and read-only values; each writes
// its samples to its own slot.
int load(const std::vector<std::string>& args) {
    const int port = std::stoi(argument(args, "--port", "8443"));
    const std::string ca = argument(args, "--ca", "tls/ca.pem");
    const std::string what = argument(args, "--what", "quest");
    const int clients = std::stoi(argument(args, "--clients", "16"));
    const double seconds = std::stod(argument(args, "--seconds", "5"));
    const std::string checksum =
        protocol::readServerSettings(RUNNER_SOURCE_DIR "/content/config/server.json").settings->checksum;
    // Part of each username, so that a later run against the same database doesn't ask for names
    // already taken. The login modes rebuild the same name from this value and the client's
    // number.
    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    const std::string today = server::Requests::utcDay(std::time(nullptr));

    // Every client has an account of its own (registered before the clock starts).
    std::vector<std::string> tokens(static_cast<std::size_t>(clients));
    // The floor server keeps no accounts and answers any path alike, so there is nothing to
    // register.
    if (what != "floor") {
        std::vector<std::thread> registering;
        for (int c = 0; c < clients; ++c)
            registering.emplace_back([&, c] {
                Client client(port, ca);
                const auto answer = client.post("/player/register",
                                                protocol::encodeForm({{"username", "bench" + run + "_" + std::to_string(c)},
                                                                      {"password", "bench-password"},
                                                                      {"email", "bench@example.vn"},
                                                                      {"checksum", checksum}}));
                // A failed registration leaves the element empty, which is how the check after the
                // join finds it.
                if (answer && answer->token) tokens[static_cast<std::size_t>(c)] = *answer->token;
            });
        for (auto& thread : registering) thread.join();
        // One missing account ends the run before any timing, as that client would only add
        // failures to the figures.
        for (const auto& token : tokens)
            if (token.empty()) {
                std::cerr << "registration failed (is the registration limit raised?)\n";
                return 1;
            }
    }

    // One list per client. In player mode these hold the login times, and the upload times go to
    // the separate lists below.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<long> failures = 0;
    const auto start = Clock::now();
    // The seconds may be fractional, so they are converted to the clock's own unit before being
    // added to a time point.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    std::vector<std::vector<double>> uploads(static_cast<std::size_t>(clients));
    if (what == "player") {
        // As the game plays: a login on a new connection, then a run's uploads on it, again and again.
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                // The deadline is checked only between rounds. A login begun just before it is
                // still followed by its six uploads, so the run can last longer than asked.
                while (Clock::now() < end) {
                    Client client(port, ca);
                    // Shortens the 60 seconds set by the constructor, so a stuck request counts as
                    // a failure sooner.
                    client.http.set_read_timeout(30);
                    auto sent = Clock::now();
                    const auto answer = client.post("/player/login",
                                                    protocol::encodeForm({{"username", "bench" + run + "_" + std::to_string(c)},
                                                                          {"password", "bench-password"},
                                                                          {"checksum", checksum}}));
                    // Recorded before the answer is examined, so failed and timed-out logins count
                    // in the percentiles as well.
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (!answer || !answer->token) {
                        ++failures;
                        // Without a token there is nothing to upload with; the next pass tries
                        // again on a new connection.
                        continue;
                    }
                    for (int quest = 1; quest <= 6; ++quest) {
                        sent = Clock::now();
                        const auto saved = client.post("/player/quest", protocol::encodeForm({{"token", *answer->token},
                                                                                              {"id", std::to_string(quest)},
                                                                                              {"value", "2"},
                                                                                              {"checksum", checksum}}));
                        // No answer, an answer without a status and any status but "200" each
                        // count as one failure. The time is still recorded and the remaining
                        // quests are still sent.
                        if (!saved || saved->status != "200") ++failures;
                        uploads[static_cast<std::size_t>(c)].push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    }
                }
            });
    } else if (what == "login") {
        // Rounds of every client logging in at once, each on a new connection, as the game does.
        const int rounds = std::max(1, static_cast<int>(seconds));
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                // Nothing holds the clients together between rounds: one that finishes early goes
                // straight on to its next login.
                for (int round = 0; round < rounds; ++round) {
                    Client client(port, ca);
                    // The connection is opened by the first request, not by the constructor, so
                    // this time includes connecting and the TLS handshake.
                    const auto sent = Clock::now();
                    const auto answer = client.post("/player/login",
                                                    protocol::encodeForm({{"username", "bench" + run + "_" + std::to_string(c)},
                                                                          {"password", "bench-password"},
                                                                          {"checksum", checksum}}));
                    if (!answer || answer->status != "200") ++failures;
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                }
            });
    } else {
        // Serves quest, upload and floor; any other word also lands here and sends the quest form.
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                // One connection for the whole run, so only the first sample includes the
                // handshake.
                Client client(port, ca);
                const std::string& token = tokens[static_cast<std::size_t>(c)];
                for (int n = 0; Clock::now() < end; ++n) {
                    // In floor mode no token was issued, so a filler of 64 letters takes its
                    // place. The quest id cycles from 1 to 6: n = 5 gives 6, and n = 6 gives 1
                    // again.
                    protocol::Form fields = {
                        {"token", what == "floor" ? std::string(64, 'f') : token},
                        {"id", std::to_string(1 + n % 6)},
                        {"value", "3"},
                        {"checksum", checksum}};
                    if (what == "upload") {  // the game's form: a new request id each time, and the day
                        // Run, client and counter together make the id unique: client 3's first
                        // upload ends in "-3-0", its second in "-3-1". A repeated id would pass
                        // for a resend of an earlier upload.
                        fields.push_back({"request", "bench-upload-" + run + "-" + std::to_string(c) + "-" + std::to_string(n)});
                        fields.push_back({"day", today});
                    }
                    // Encoded before the timer starts, so the client's own work on the form stays
                    // out of the latency.
                    const std::string body = protocol::encodeForm(fields);
                    const auto sent = Clock::now();
                    const auto answer = client.post(what == "floor" ? "/floor" : "/player/quest", body);
                    if (!answer || answer->status != "200") ++failures;
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                }
            });
    }
    // The sample lists are written without a lock and may be read only after this join.
    for (auto& thread : threads) thread.join();
    if (what == "player") return reportPlayers(latencies, uploads, failures, Clock::now() - start);
    // Measured after the join instead of taken from the requested seconds, because requests begun
    // before the deadline finish after it. The rate is divided by this real time: 50000 requests
    // in 5.02 s print as 9960 per second.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::printf("{\"what\": \"%s\", \"clients\": %d, \"requests\": %zu, \"failures\": %ld, \"seconds\": %.2f, "
                "\"per_second\": %.0f, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f}\n",
                what.c_str(), clients, all.size(), failures.load(), elapsed, static_cast<double>(all.size()) / elapsed,
                percentile(all, 0.50), percentile(all, 0.99), percentile(all, 1.0));
    // Any failure makes the exit status 1, so a calling script can tell a run whose figures
    // include failed requests.
    return failures == 0 ? 0 : 1;
}

}  // namespace

// Passes the whole list on, mode word included, since the options are found by name. A missing or
// unknown mode prints the usage and exits with 2.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "floor") return floorServer(args);
    if (!args.empty() && args[0] == "load") return load(args);
    std::cerr << "usage: bench_server_load floor --tls DIR --port P\n"
                 "       bench_server_load load --port P --ca FILE --what quest|upload|floor|login|player --clients C --seconds S\n";
    return 2;
}
