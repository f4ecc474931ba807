#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/HttpServer.h"
#include "server/Requests.h"

namespace server {

/// What `account NAME` does to the account.
enum class AccountAction { endSessions, ban, remove };

/// runner-server init [--if-missing] DIR | serve [options] | stats --db URL |
///               account NAME --db URL ACTION | verify --db URL [--runner PATH] | --help | --version
struct CommandLine {
    enum class Command { init, serve, stats, account, verify, help, version };
    Command command = Command::serve;
    std::string accountName;  ///< account: the name as the player types it
    AccountAction accountAction = AccountAction::endSessions;
    std::filesystem::path folder;  ///< init: where the certificates go; serve: --tls
    bool ifMissing = false;        ///< init: a folder holding every TLS file already is left alone
    std::string database;          ///< --db; serve defaults to sqlite:<--tls>/runner.db
    std::filesystem::path config;  ///< --config; the shipped content/config/server.json by default
    std::filesystem::path accessLog;  ///< --access-log; standard output when empty
    ListenSettings listen;
    Limits limits;
    std::filesystem::path runner;  ///< --runner: the game binary that plays replays; beside this one when empty
    bool verifier = true;          ///< serve: plays queued runs in process (--no-verifier: not)
};

/// The parsed command line, or nothing with the problem in `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error);

/// The usage text.
const char* usage();

/// "HOST:PORT" or "[IPv6]:PORT" into host and port; false when malformed.
bool parseListen(const std::string& text, std::string& host, int& port);

}  // namespace server
