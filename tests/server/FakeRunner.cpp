/*
 * Writes a shell script that plays the runner, and builds replay files to feed it. The script
 * picks its behaviour from the replay's first line or, if that is no known word, from the
 * `behaviour` file, which it reads afresh on each run. A test can therefore change the outcome
 * between runs without rewriting the script, provided both functions get the same folder.
 */
#include "FakeRunner.h"

#include <fstream>

#include "protocol/GameVersion.h"
#include "protocol/ReplayFile.h"

std::filesystem::path writeFakeRunner(const std::filesystem::path& folder, const std::filesystem::path& log) {
    const std::filesystem::path script = folder / "fake-runner";
    // The braces let both `read`s share one redirection; with one each, the second would read the
    // first line again. `mark` is cleared for a real replay, whose second line is no note.
    std::ofstream out(script);
    // /bin/sh's built-ins only (the child's environment has no PATH), and absolute paths.
    out << "#!/bin/sh\n"
           "{ read -r what argument; read -r mark; } < \"$2\"\n"
           "case \"$what\" in honest|slow|cheat|corrupt|loop|eat|chatter|crash|unverified|connect|where) ;;\n"
           "  *) read -r what argument < '" << (folder / "behaviour").string() << "'; mark= ;;\n"
           "esac\n";
    // The mark is noted before the behaviour starts, so even a run that loops or crashes leaves
    // its trace.
    out << "note() { echo \"$1\" >> '" << (log.empty() ? std::filesystem::path("/dev/null") : log).string() << "'; }\n"
           "[ -n \"$mark\" ] && note \"$mark\"\n";
    // `eat` doubles a 16-byte string, reaching 16 MiB after 20 rounds. An unknown word falls
    // through to exit 1.
    out << "summary() { echo \"{\\\"frames\\\": 10, \\\"replay\\\": {\\\"verified\\\": $1, \\\"meter\\\": $2, \\\"coins\\\": 0, "
           "\\\"gems\\\": 0, \\\"deaths\\\": 1, \\\"death_step\\\": 9}}\"; }\n"
           "case \"$what\" in\n"
           "  honest) echo 'playing'; summary true \"$argument\"; exit 0 ;;\n"
           "  slow) /bin/sleep 0.05; summary true \"$argument\"; exit 0 ;;\n"
           "  cheat) summary false 3; exit 3 ;;\n"
           "  corrupt) echo 'runner: not a replay file' >&2; exit 2 ;;\n"
           "  loop) while :; do :; done ;;\n"
           "  eat) x=xxxxxxxxxxxxxxxx; while :; do x=\"$x$x\"; done ;;\n"
           "  chatter) while :; do echo 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'; done ;;\n"
           "  crash) kill -SEGV $$ ;;\n"
           "  unverified) summary false 7; exit 0 ;;\n"
           "  connect) if /bin/bash -c \"echo hi > /dev/tcp/127.0.0.1/$argument\" 2>/dev/null; then note connected; "
           "else note 'no network'; fi; summary true 1; exit 0 ;;\n"
           "  where) note \"folder=$PWD\"; note \"home=$HOME\"; note \"$(export -p)\"; summary true 1; exit 0 ;;\n"
           "esac\n"
           "exit 1\n";
    // Closed before anyone runs it: Linux refuses to execute a file still open for writing.
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

void setFakeBehaviour(const std::filesystem::path& folder, const std::string& behaviour) {
    std::ofstream(folder / "behaviour") << behaviour << "\n";
}

std::string aReplayFile(const std::int32_t meter, const std::size_t presses) {
    protocol::Replay replay;
    replay.gameVersion = std::string(protocol::gameVersion());
    replay.events = {{.step = 30, .input = protocol::ReplayInput::play, .stage = protocol::ReplayStage::afterPhysics},
                     {.step = 95, .input = protocol::ReplayInput::press, .stage = protocol::ReplayStage::beforePhysics}};
    for (std::uint32_t i = 0; i < presses; ++i)
        replay.events.push_back({.step = 100 + i * 7, .input = i % 2 ? protocol::ReplayInput::release : protocol::ReplayInput::press,
                                 .stage = protocol::ReplayStage::beforePhysics});
    // With 3 presses the extra inputs fall on steps 100, 107 and 114, and the end on 421.
    const auto end = static_cast<std::uint32_t>(400 + presses * 7);  // after the last input
    replay.claim = {.meter = meter, .coins = 3, .gems = 0, .deaths = 1, .deathStep = static_cast<std::int32_t>(end), .endStep = end,
                    .endStage = protocol::ReplayStage::beforePhysics};
    const std::vector<std::uint8_t> bytes = protocol::writeReplay(replay);
    // Built from the byte range, so zero bytes are kept.
    return std::string(bytes.begin(), bytes.end());
}
