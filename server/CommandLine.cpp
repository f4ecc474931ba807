/*
 * Turns the program's arguments into a CommandLine, or into one line of text saying what is wrong
 * with them. parseCommandLine settles help, version and init by themselves, hands account to
 * parseAccount, and runs serve, stats and verify through one shared flag loop. Defaults that
 * depend on other flags are filled in after that loop, so flags may come in any order. On failure
 * the half-filled CommandLine is dropped and the caller gets nothing but `error`.
 */
#include "server/CommandLine.h"

#include "protocol/ContentFolder.h"
#include "server/InputRules.h"

namespace server {

namespace {

std::filesystem::path defaultConfig() { return protocol::contentFolder() / "config" / "server.json"; }

// Accepts 1 to 1'000'000. On failure `out` keeps its value, so callers that go on to use it start
// it at 0 themselves.
bool positive(const std::string& text, int& out) {
    const std::optional<long long> value = decimalIn(text, 1, 1'000'000);
    if (!value) return false;
    out = static_cast<int>(*value);
    return true;
}

/// account NAME --db URL ACTION, the flags in any order.
std::optional<CommandLine> parseAccount(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    line.command = CommandLine::Command::account;
    // The name has to come right after `account`. A word starting with "--" there is taken for a
    // flag, so `account --ban` reports a missing name instead of acting on an account called
    // "--ban".
    if (arguments.size() < 2 || arguments[1].starts_with("--")) {
        error = "account needs a name";
        return std::nullopt;
    }
    line.accountName = arguments[1];
    std::optional<AccountAction> action;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Holds what this one argument asks for, while `action` holds what earlier ones did;
        // keeping them apart is what lets a second action be noticed below.
        std::optional<AccountAction> named;
        if (flag == "--end-sessions") named = AccountAction::endSessions;
        else if (flag == "--ban") named = AccountAction::ban;
        else if (flag == "--delete") named = AccountAction::remove;
        else if (flag == "--db" && i + 1 < arguments.size()) line.database = arguments[++i];
        else {
            // "--db" lands here just when it is the last argument, because with a value after it
            // the branch above has taken it.
            error = flag == "--db" ? "--db needs a value" : "unknown option '" + flag + "' for account";
            return std::nullopt;
        }
        // Two actions are refused even when they are the same flag twice, so the command carries
        // out exactly one.
        if (named && action) {
            error = "account takes one of --end-sessions, --ban, --delete";
            return std::nullopt;
        }
        if (named) action = named;
    }
    // An empty value after --db counts as none given. There is no default database for this
    // command, since it has no --tls folder to derive one from.
    if (line.database.empty() || !action) {
        error = "account needs --db URL and one of --end-sessions, --ban, --delete";
        return std::nullopt;
    }
    line.accountAction = *action;
    return line;
}

}  // namespace

// The text is written by hand: a flag added to parseCommandLine, or a changed default such as
// runner.db, has to be changed here as well.
const char* usage() {
    return "usage:\n"
           "  runner-server init [--if-missing] DIR\n"
           "      makes a local CA (DIR/ca.pem, for the game's --ca-file) and a certificate for\n"
           "      localhost, 127.0.0.1 and this machine's name (DIR/server.pem, DIR/server-key.pem);\n"
           "      --if-missing leaves a folder that holds all three alone (a service's first start)\n"
           "  runner-server serve --tls DIR [--db URL] [--listen HOST:PORT] [--config FILE]\n"
           "                      [--threads N] [--access-log FILE] [--trusted-proxy ADDR]...\n"
           "                      [--connections-per-address N] [--metrics-from ADDR]...\n"
           "                      [--login-failures-per-name-and-address N] [--login-failures-per-account N]\n"
           "                      [--login-failures-per-address N]\n"
           "                      [--registrations-per-address N] [--quest-uploads-per-token N]\n"
           "                      [--runs-per-account N] [--runner PATH] [--no-verifier]\n"
           "      URL: sqlite:FILE (default sqlite:DIR/runner.db) or postgresql://...\n"
           "      HOST:PORT defaults to 127.0.0.1:8443; FILE to the game's content/config/server.json;\n"
           "      --threads: threads for sign-outs, runs, boards, replays and readiness checks\n"
           "      (default: one per usable core);\n"
           "      quest uploads go to writers that apply every upload waiting in one transaction;\n"
           "      --connections-per-address (default 64) does not bind a --trusted-proxy;\n"
           "      GET /healthz, /readyz and /metrics (this last from loopback or a --metrics-from ADDR);\n"
           "      SIGHUP reopens the access log, SIGTERM and SIGINT stop\n"
           "      --runner: the game binary that plays sent runs (default: ../games/runner beside\n"
           "      this binary, else ./runner beside it); --no-verifier: leave the queue to\n"
           "      `verify` processes\n"
           "  runner-server verify --db URL [--runner PATH]\n"
           "      plays queued runs until SIGTERM or SIGINT; any number may share a PostgreSQL queue\n"
           "  runner-server stats --db URL\n"
           "      one JSON line per account, quest and day\n"
           "  runner-server account NAME --db URL --end-sessions | --ban | --delete\n"
           "      ends every session of the account; or also refuses its sign-ins from now on;\n"
           "      or removes it with its quest totals, runs and board entries (its name is free again)\n"
           "  runner-server --help | --version\n";
}

bool parseListen(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8443"
    // splits into "[::1]" and "8443".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    // The brackets serve to set an IPv6 host apart from the port, so they are dropped here:
    // "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Port 0 is allowed; binding to it makes the system choose a free port.
    const std::optional<long long> value = decimalIn(text.substr(colon + 1), 0, 65535);
    // `host` has been overwritten by now even when this fails, so a caller must not use it after
    // false.
    if (!value || host.empty()) return false;
    port = static_cast<int>(*value);
    return true;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    if (arguments.empty()) {
        error = "no command";
        return std::nullopt;
    }
    CommandLine line;
    // Set before the flags are read, so that --config replaces it.
    line.config = defaultConfig();
    const std::string& command = arguments[0];
    std::size_t i = 1;
    // These count when they stand alone; with anything after them they fall through and are
    // reported as an unknown command.
    if ((command == "--help" || command == "-h" || command == "--version") && arguments.size() == 1) {
        line.command = command == "--version" ? CommandLine::Command::version : CommandLine::Command::help;
        return line;
    }
    if (command == "init") {
        line.command = CommandLine::Command::init;
        // True for the three-word form alone. `init --if-missing` without a folder leaves it
        // false, has the expected two words, and is then refused because its last word starts with
        // "--".
        line.ifMissing = arguments.size() == 3 && arguments[1] == "--if-missing";
        if (arguments.size() != (line.ifMissing ? 3u : 2u) || arguments.back().starts_with("--")) {
            error = "init takes one folder, after --if-missing when given";
            return std::nullopt;
        }
        line.folder = arguments.back();
        return line;
    }
    if (command == "account") return parseAccount(arguments, error);
    if (command == "serve") line.command = CommandLine::Command::serve;
    else if (command == "stats") line.command = CommandLine::Command::stats;
    else if (command == "verify") line.command = CommandLine::Command::verify;
    else {
        error = "unknown command '" + command + "'";
        return std::nullopt;
    }
    // These two decide which flags a command knows. A flag of another command fails its condition
    // in the chain below and ends as an unknown option, for example --listen given to stats.
    const bool serving = line.command == CommandLine::Command::serve;
    const bool playing = serving || line.command == CommandLine::Command::verify;
    for (; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // The one flag without a value, so it is handled before the next argument is demanded and
        // consumed as one.
        if (serving && flag == "--no-verifier") {
            line.verifier = false;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        // Steps past the value, whatever it looks like, so the loop's own increment lands on the
        // next flag.
        const std::string& value = arguments[++i];
        bool ok = true;
        // A flag given twice keeps its last value, except --trusted-proxy and --metrics-from,
        // which add to their lists.
        if (flag == "--db") line.database = value;
        else if (playing && flag == "--runner") line.runner = value;
        else if (serving && flag == "--runs-per-account") ok = positive(value, line.limits.runsPerAccount);
        else if (serving && flag == "--tls") line.folder = value;
        else if (serving && flag == "--listen") ok = parseListen(value, line.listen.host, line.listen.port);
        else if (serving && flag == "--config") line.config = value;
        else if (serving && flag == "--access-log") line.accessLog = value;
        else if (serving && flag == "--trusted-proxy") line.listen.trustedProxies.push_back(value);
        else if (serving && flag == "--metrics-from") line.listen.metricsReaders.push_back(value);
        else if (serving && flag == "--connections-per-address") {
            int connections = 0;
            // positive() allows up to 1'000'000, so the tighter cap is checked here: 200'000
            // passes the first test and fails the second. The value is stored either way, which
            // does no harm because a failed check drops the whole line.
            ok = positive(value, connections) && connections <= 100'000;
            line.listen.connectionsPerAddress = static_cast<std::size_t>(connections);
        } else if (serving && flag == "--threads") {
            int threads = 0;
            // The same two-step check as for connections, with at most 1024 threads.
            ok = positive(value, threads) && threads <= 1024;
            line.listen.threads = static_cast<std::size_t>(threads);
        } else if (serving && flag == "--login-failures-per-name-and-address")
            ok = positive(value, line.limits.loginFailuresPerNameAndAddress);
        else if (serving && flag == "--login-failures-per-account") ok = positive(value, line.limits.loginFailuresPerAccount);
        else if (serving && flag == "--login-failures-per-address") ok = positive(value, line.limits.loginFailuresPerAddress);
        else if (serving && flag == "--registrations-per-address") ok = positive(value, line.limits.registrationsPerAddress);
        else if (serving && flag == "--quest-uploads-per-token") ok = positive(value, line.limits.questUploadsPerToken);
        else {
            error = "unknown option '" + flag + "' for " + command;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + flag;
            return std::nullopt;
        }
    }
    if (serving) {
        if (line.folder.empty()) {
            error = "serve needs --tls DIR (made by: runner-server init DIR)";
            return std::nullopt;
        }
        // Done after the loop because both the TLS file paths and the default database hang on the
        // folder, and --tls may come after --db or not at all. With --tls certs the database
        // becomes sqlite:certs/runner.db.
        line.listen.tls = tlsFiles(line.folder);
        if (line.database.empty()) line.database = "sqlite:" + (line.folder / "runner.db").string();
    } else if (line.database.empty()) {
        // stats and verify have no folder to derive a database from, so they must be told which
        // one to use.
        error = command + " needs --db URL";
        return std::nullopt;
    }
    return line;
}

}  // namespace server
