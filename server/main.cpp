// runner-server: the game's HTTPS server (init, serve, stats, account).
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

#include "protocol/ServerSettings.h"
#include "server/AccessLog.h"
#include "server/AccountCommand.h"
#include "server/CommandLine.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Requests.h"
#include "server/RunVerifier.h"
#include "server/Stats.h"
#include "server/Store.h"
#include "server/TlsInit.h"
#include "server/UsableCores.h"

namespace {

/// The back end's kind only: a database address may hold a password.
std::string databaseKind(const std::string& url) {
    // A sqlite: address is shown whole; any other is reduced to the bare word.
    return url.starts_with("sqlite:") ? url : "postgresql";
}

// Both verify and the verifier inside serve take their settings from here, so they play runs
// alike; an empty runner path falls back to defaultRunner().
server::VerifierSettings verifierSettings(const server::CommandLine& line) {
    return {.sandbox = {.runner = line.runner.empty() ? server::defaultRunner() : line.runner, .limits = {}},
            .leaseSeconds = 0, .attempts = 3, .idlePause = std::chrono::milliseconds(250), .clock = {}};
}

/// Blocks SIGTERM, SIGINT and SIGHUP in every thread made after this: one thread takes them.
sigset_t takeSignalsInOneThread() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    // New threads inherit this mask, so the call has to come before anything that may start a
    // thread. A blocked signal stays pending until sigwait or sigtimedwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
    return signals;
}

/// runner-server verify: plays queued runs until SIGTERM or SIGINT.
int verify(const server::CommandLine& line) {
    const sigset_t signals = takeSignalsInOneThread();
    const std::unique_ptr<server::Store> store = server::openStore(line.database, 2);
    server::Metrics metrics;
    const server::VerifierSettings settings = verifierSettings(line);
    server::RunVerifier verifier(*store, metrics, settings);
    std::thread stopper([&] {
        int taken = 0;
        // SIGHUP is swallowed, as verify opens no access log; SIGTERM, SIGINT or an error from
        // sigwait leads on to stop().
        while (sigwait(&signals, &taken) == 0 && taken == SIGHUP) {
        }
        verifier.stop();
    });
    std::cerr << "runner-server: verifying runs on " << databaseKind(line.database) << " with "
              << settings.sandbox.runner.string() << std::endl;
    verifier.run();
    stopper.join();
    std::cerr << "runner-server: stopped\n";
    return 0;
}

// Checks the settings and files, blocks the signals, then builds the log, store, requests, metrics
// and server, each after what it refers to. They are destroyed in reverse, so a holder of a
// reference goes before its target. The calling thread stays in http.run() while the stopper
// thread waits for signals.
int serve(const server::CommandLine& line) {
    const protocol::SettingsRead settings = protocol::readServerSettings(line.config);
    if (!settings.settings) {
        std::cerr << "runner-server: " << settings.error << "\n";
        return 1;
    }
    for (const auto& file : {line.listen.tls.cert, line.listen.tls.key})
        if (!std::filesystem::exists(file)) {
            std::cerr << "runner-server: " << file.string() << " is missing (make it with: runner-server init DIR)\n";
            return 1;
        }
    // SIGTERM and SIGINT (stop) and SIGHUP (reopen the access log) are taken by one thread;
    // the others never see them.
    const sigset_t signals = takeSignalsInOneThread();
    // Every connection is a descriptor: allow as many as the hard limit does.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // Raising the soft limit to the hard one needs no privilege; if it fails, the old limit
        // stays and the server starts all the same.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::unique_ptr<server::AccessLog> logFile;
    if (!line.accessLog.empty()) logFile = std::make_unique<server::AccessLog>(line.accessLog);
    server::AccessLog standardOutput(std::cout);
    // Refers to one of the two objects above, which are declared before the HTTP server and so
    // outlive it.
    server::AccessLog& log = logFile ? *logFile : standardOutput;

    const std::size_t cores = server::usableCores();
    // A thread count of zero means one for each usable core.
    const std::size_t threads = line.listen.threads ? line.listen.threads : cores;
    // Quest uploads are applied by writers that each take every upload waiting into one commit:
    // one on SQLite, which writes one at a time; two on PostgreSQL, so that one batch is being
    // gathered and sent while the other waits for the disk.
    const bool sqlite = line.database.starts_with("sqlite:");
    const unsigned writers = sqlite ? 1 : 2;
    // A database connection for each thread that may use one: the quick pool, the login pool
    // and the writers.
    const std::unique_ptr<server::Store> store =
        server::openStore(line.database, std::min<std::size_t>(threads + cores + writers, 64));
    server::Requests requests(*store, {.checksum = settings.settings->checksum,
                                       .passwordCost = server::interactiveCost(),
                                       .limits = line.limits,
                                       .tokenLifetimeSeconds = 90LL * 24 * 60 * 60,
                                       .questValueCap = 1'000'000,
                                       .clock = {},
                                       .hashingAtOnce = 0});
    server::Metrics metrics;
    // A copy, because `line` is const; it carries the thread count worked out above in place of a
    // possible zero.
    server::ListenSettings listen = line.listen;
    listen.threads = threads;
    listen.uploadWriters = writers;
    server::HttpServer http(requests, *store, log, metrics, listen);
    server::RunVerifier verifier(*store, metrics, verifierSettings(line));
    std::thread verifying;
    if (line.verifier) verifying = std::thread([&] { verifier.run(); });

    // Lets the stopper thread end when http.run() returns without a stop signal having come.
    std::atomic<bool> finished = false;
    std::thread stopper([&] {
        const timespec tick{.tv_sec = 0, .tv_nsec = 200'000'000};
        while (!finished) {
            // A timeout gives -1, which matches neither branch, so `finished` is read again after
            // at most 200 ms of waiting.
            const int taken = sigtimedwait(&signals, nullptr, &tick);
            if (taken == SIGHUP) {
                // This runs in an ordinary thread, not in a signal handler, so it may use streams
                // and locks.
                if (!log.reopen()) std::cerr << "runner-server: cannot reopen " << line.accessLog.string() << "; writing on\n";
            } else if (taken > 0) {
                std::cerr << "runner-server: stopping; finishing the requests in flight\n";
                http.stop();
                // Nothing takes signals after this, so a second SIGTERM stays pending and does not
                // cut the shutdown short.
                return;
            }
        }
    });
    std::cerr << "runner-server: serving https://" << line.listen.host << ":" << http.port() << " on "
              << databaseKind(line.database) << " (schema " << store->schemaVersion() << ", " << cores << " cores, "
              << threads << " request threads)" << std::endl;
    http.run();
    // The flag is set before the join, or a stopper that has seen no stop signal would never end.
    // Both threads must be joined before the objects they capture are destroyed; a std::thread
    // destroyed while joinable ends the process.
    finished = true;
    stopper.join();
    verifier.stop();
    if (verifying.joinable()) verifying.join();
    std::cerr << "runner-server: stopped\n";
    return 0;
}

}  // namespace

// The exit status is 2 for a command line that cannot be parsed, 1 for a failure and 0 for
// success; account passes on what runAccountCommand returns. An exception that leaves a command is
// caught below and printed as one line.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<server::CommandLine> line =
        server::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "runner-server: " << error << "\n" << server::usage();
        return 2;
    }
    try {
        switch (line->command) {
        case server::CommandLine::Command::help:
            std::cout << server::usage();
            return 0;
        case server::CommandLine::Command::version:
            std::cout << "runner-server " RUNNER_VERSION "\n";
            return 0;
        case server::CommandLine::Command::init: {
            // With ifMissing a full set of files is kept and counts as success. A partial set goes
            // on to makeLocalCertificates, which refuses it, and the status is 1.
            if (line->ifMissing && server::holdsAllTlsFiles(line->folder)) {
                std::cout << "kept " << line->folder.string() << ": it holds a CA and a certificate already" << std::endl;
                return 0;
            }
            const std::vector<std::string> names = server::localNames();
            const std::string problem = server::makeLocalCertificates(line->folder, names);
            if (!problem.empty()) {
                std::cerr << "runner-server: " << problem << "\n";
                return 1;
            }
            std::cout << "made " << server::tlsFiles(line->folder).ca.string() << " (the CA: give it to the game as "
                      << "--ca-file) and a certificate for";
            for (const std::string& name : names) std::cout << " " << name;
            std::cout << std::endl;
            return 0;
        }
        case server::CommandLine::Command::serve:
            return serve(*line);
        case server::CommandLine::Command::verify:
            return verify(*line);
        case server::CommandLine::Command::stats: {
            const std::unique_ptr<server::Store> store = server::openStore(line->database, 1);
            server::writeStats(*store, std::cout);
            return 0;
        }
        case server::CommandLine::Command::account: {
            const std::unique_ptr<server::Store> store = server::openStore(line->database, 1);
            return server::runAccountCommand(*store, line->accountName, line->accountAction, std::cout);
        }
        }
    } catch (const std::exception& problem) {
        std::cerr << "runner-server: " << problem.what() << "\n";
        return 1;
    }
    // Reached only when the command matches no case, since every case returns.
    return 1;
}
