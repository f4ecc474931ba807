#pragma once

#include <optional>
#include <string>
#include <vector>

/// What the command line asks of one run of the game.
struct CommandLine {
    int windowWidth = 960;
    int windowHeight = 540;
    bool windowGiven = false;  ///< --window was on the command line
    std::string dataDir;    ///< empty: the per-user data folder
    std::string serverUrl;  ///< empty: the deployment setting
    std::string caFile;     ///< a CA for a self-hosted server; empty: the deployment setting
    bool headless = false;
    /// With --headless: frames follow the wall clock as in a window, and the sound goes to
    /// SDL's audio driver (SDL_AUDIODRIVER=disk records it) instead of the silent one.
    bool realTime = false;
    /// Writes a line for every sound the game starts: the frame, the place in the output, the
    /// clip, its volume and whether it loops.
    std::string soundLog;
    bool fullscreen = false;  ///< start in desktop fullscreen
    long frames = -1;  ///< negative: until the window closes
    bool autoplay = false;
    /// The share of the bot's decisions it gets right (0..1): below 1 its runs end and restart.
    float botSkill = 0.97f;
    /// With autoplay: between runs the bot also shops through the intro's shop door.
    bool botMeta = false;
    std::optional<int> combo;  ///< lay only this combo of the course catalogue (tests, authoring)
    bool topSpeed = false;     ///< every run starts at the runner's top speed (tests, authoring)
    std::optional<float> startSpeed;  ///< every run starts at this speed (tests, authoring)
    std::optional<unsigned> seed;
    std::string screenshot;
    /// Plays this replay file instead of a game: in a window at 1x, or with --headless as
    /// fast as it can (the summary then tells whether it gave what it claims).
    std::string replayFile;
    bool summary = false;
    /// --bot-account NAME:PASSWORD[:EMAIL]: the bot registers (with an e-mail) or signs in.
    struct BotAccount {
        std::string name;
        std::string password;
        std::string email;
    };
    std::optional<BotAccount> botAccount;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CommandLine options;
    std::string error;  ///< empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

std::string usage();
