/*
 * Turns the argument list into a CommandLine, or into the first error as a sentence for the user.
 * parseCommandLine reads from left to right; a flag that takes a value consumes the next argument,
 * and the small parsers check its text. An early return leaves the options half filled, so they
 * count only when the error is empty. Rules that join two flags run after the loop, since flags
 * may come in any order.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <fstream>
#include <limits>

#include "engine/render/SizeLimits.h"
#include "game/Cfg.h"

namespace {

// Accepts the text only when from_chars uses all of it: "12" passes, while "12x", an empty string,
// a leading space or a leading plus fail, as does a number too large for the type. `out` can be
// written even on failure ("12x" stores 12), so callers must look at the result first.
template <class Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first lower-case x: "960x540" gives 960 and 540, while "960x540x2" fails because
// "540x2" is not wholly a number. Zero and negative sizes are refused here; the upper limit is
// left to the caller.
bool parseWindow(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) && width > 0 &&
           height > 0;
}

/// NAME:PASSWORD[:EMAIL], each part non-empty.
bool parseBotAccount(const std::string& text, CommandLine::BotAccount& out) {
    // Only the first two colons split, so a password cannot hold one, and a third would stay in
    // the e-mail. In "n:pw:e" they stand at 1 and 4, which makes the password 4 - 1 - 1 = 2
    // characters long. A trailing colon, as in "n:pw:", is refused rather than read as no e-mail.
    const auto first = text.find(':');
    if (first == std::string::npos) return false;
    const auto second = text.find(':', first + 1);
    out.name = text.substr(0, first);
    out.password = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    out.email = second == std::string::npos ? std::string() : text.substr(second + 1);
    return !out.name.empty() && !out.password.empty() && (second == std::string::npos || !out.email.empty());
}

/// Why `file` cannot be the server's CA, or empty: it must read and hold a PEM certificate.
/// Said at once, rather than as a refused TLS handshake at the first request.
std::string caFileProblem(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "--ca-file " + file + ": cannot be read";
    // At most the first MiB is searched, which bounds the memory used when the path names a huge
    // file. A shorter file makes read() set the fail bit, which is expected: gcount() tells how
    // much arrived, and the text is cut to that. Only the marker is looked for; the certificate is
    // not parsed here.
    constexpr std::size_t kMostRead = 1 << 20;
    std::string text;
    text.resize(kMostRead);
    in.read(text.data(), static_cast<std::streamsize>(kMostRead));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return "--ca-file " + file + ": holds no PEM certificate (-----BEGIN CERTIFICATE-----)";
    return {};
}

/// Flags that only the bot reads: without --autoplay they would be ignored in silence.
std::string botFlagProblem(const CommandLine& o) {
    if (o.autoplay) return {};
    if (o.botMeta) return "--bot-meta needs --autoplay: only the bot shops between runs";
    if (o.botAccount) return "--bot-account needs --autoplay: only the bot signs in by itself";
    return {};
}

}  // namespace

// Limits and defaults are typed into the text: 0.12 and 0.16 must follow Cfg::runSpeed and
// Cfg::maxSpeed, and 0.97 the default of CommandLine::botSkill. The --start-speed error message
// repeats the first two.
std::string usage() {
    return "usage: runner [--window WxH] [--data-dir DIR] [--server URL]\n"
           "              [--headless] [--fullscreen] [--frames N] [--autoplay] [--seed S]\n"
           "              [--screenshot FILE.png] [--summary] [--combo N] [--bot-skill P]\n"
           "              [--top-speed] [--start-speed V] [--real-time] [--sound-log FILE]\n"
           "              [--replay FILE] [--help] [--version]\n"
           "  --replay FILE  play a run's replay: in a window at 1x (keys 1, 2, 4: speed; P: pause), or\n"
           "                 with --headless as fast as it can; --summary tells whether it gave its claim\n"
           "                 (exit 0 when it did, 3 when not, 2 when the file is refused)\n"
           "  --fullscreen  start in desktop fullscreen (F11 or Alt+Enter switch it while playing)\n"
           "  --combo N  every course is combo N of config/mdl.json (for tests and authoring)\n"
           "  --top-speed  every run starts at the runner's top speed (for tests and authoring)\n"
           "  --start-speed V  every run starts at V units a frame, from 0.12 to the top speed 0.16\n"
           "  --bot-skill P  the share (0..1, default 0.97) of the bot's decisions it gets right\n"
           "  --bot-meta  with --autoplay: between runs the bot also shops through the intro's shop door\n"
           "  --real-time  with --headless: frames follow the clock and the sound goes to SDL's audio\n"
           "               driver (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=F records what a run plays)\n"
           "  --sound-log FILE  a line for every sound started: frame, output sample frame, clip, volume, loop\n"
           "  --ca-file FILE  trust the CAs in FILE for the game server (a self-hosted server's own CA)\n"
           "  --bot-account NAME:PASSWORD[:EMAIL]  with --autoplay: the bot signs in, or registers\n"
           "                 when an e-mail is given, through the settings dialog\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves `i` on to the value, so the loop does not read it as a flag. The next argument is
        // taken whatever it looks like: after --sound-log, "--headless" would be the file's name.
        // `flag` refers to the element itself and so still names the option in later messages.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--fullscreen") {
            o.fullscreen = true;
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--top-speed") {
            o.topSpeed = true;
        } else if (flag == "--bot-meta") {
            o.botMeta = true;
        } else if (flag == "--real-time") {
            o.realTime = true;
        } else if (flag == "--sound-log") {
            if (!value(o.soundLog)) return result;
        } else if (flag == "--summary") {
            o.summary = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help and --version, so a bad flag further on still gives an
            // error.
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--window") {
            if (!value(text)) return result;
            o.windowGiven = true;
            if (!parseWindow(text, o.windowWidth, o.windowHeight)) {
                result.error = "--window wants WIDTHxHEIGHT, for example 960x540, not '" + text + "'";
                return result;
            }
            if (const auto tooLarge = engine::windowSizeProblem(o.windowWidth, o.windowHeight)) {
                result.error = "--window " + text + ": " + *tooLarge;
                return result;
            }
        } else if (flag == "--frames") {
            if (!value(text)) return result;
            // A negative count is the field's own mark for running without a limit, so it may not
            // be typed in; 0 is accepted.
            if (!parseNumber(text, o.frames) || o.frames < 0) {
                result.error = "--frames wants a whole number of frames, not '" + text + "'";
                return result;
            }
        } else if (flag == "--seed") {
            if (!value(text)) return result;
            unsigned seed = 0;
            // Read as unsigned, so from_chars refuses a minus sign instead of wrapping "-1" round
            // to a huge seed.
            if (!parseNumber(text, seed)) {
                result.error = "--seed wants a whole number, not '" + text + "'";
                return result;
            }
            o.seed = seed;
        } else if (flag == "--combo") {
            if (!value(text)) return result;
            int combo = 0;
            // Only the lower bound is tested, as the course catalogue is not at hand here to tell
            // how many combos there are.
            if (!parseNumber(text, combo) || combo < 0) {
                result.error = "--combo wants the index of a combo, not '" + text + "'";
                return result;
            }
            o.combo = combo;
        } else if (flag == "--start-speed") {
            if (!value(text)) return result;
            float speed = 0.0f;
            // Written as a negated range so that "nan", which from_chars accepts for a float, is
            // refused: each comparison with it is false. Testing for below the minimum or above
            // the maximum would let it through.
            if (!parseNumber(text, speed) || !(speed >= Cfg::runSpeed && speed <= Cfg::maxSpeed)) {
                result.error = "--start-speed wants a speed from 0.12 to 0.16 units a frame, not '" + text + "'";
                return result;
            }
            o.startSpeed = speed;
        } else if (flag == "--bot-skill") {
            if (!value(text)) return result;
            // Negated for the same reason as --start-speed: a NaN share must not pass.
            if (!parseNumber(text, o.botSkill) || !(o.botSkill >= 0.0f && o.botSkill <= 1.0f)) {
                result.error = "--bot-skill wants a share from 0 to 1, not '" + text + "'";
                return result;
            }
        } else if (flag == "--data-dir") {
            if (!value(o.dataDir)) return result;
            // An empty folder would fall back to the player's own saves without a word.
            if (o.dataDir.empty()) {
                result.error = "--data-dir needs a folder; an empty value would use the real per-user data folder";
                return result;
            }
        } else if (flag == "--server") {
            if (!value(o.serverUrl)) return result;
            // Empty would fall back to the deployment's server without a word; any other address
            // that is not https is refused by the web client, in plain words, when it would send.
            if (o.serverUrl.empty()) {
                result.error = "--server needs the game server's https address, for example https://127.0.0.1:8443";
                return result;
            }
        } else if (flag == "--ca-file") {
            if (!value(o.caFile)) return result;
            if (result.error = caFileProblem(o.caFile); !result.error.empty()) return result;
        } else if (flag == "--bot-account") {
            if (!value(text)) return result;
            CommandLine::BotAccount account;
            // The password is not echoed back in the message.
            if (!parseBotAccount(text, account)) {
                result.error = "--bot-account wants NAME:PASSWORD or NAME:PASSWORD:EMAIL";
                return result;
            }
            o.botAccount = std::move(account);
        } else if (flag == "--screenshot") {
            if (!value(o.screenshot)) return result;
        } else if (flag == "--replay") {
            if (!value(o.replayFile)) return result;
        } else {
            result.error = "unknown option '" + flag + "'";
            return result;
        }
    }
    // --bot-meta may stand before --autoplay, so this cannot be judged inside the loop. The error
    // is still empty at this point, and a complaint about the bot's flags takes precedence over
    // the one below.
    result.error = botFlagProblem(o);
    if (result.error.empty() && o.realTime && !o.headless)
        result.error = "--real-time goes with --headless: a window always follows the clock";
    return result;
}
