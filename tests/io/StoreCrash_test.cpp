// Saves records in a child process and kills it with SIGKILL at random moments: after each
// kill the store must open, every slot must read as one of the records written to it, and
// no write that had returned may be missing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

#include "Records.h"
#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/SignData.h"
#include "io/SaveSlot.h"

namespace {

using engine::reflect::fieldsEqual;

// The record written at step `seq` of the child; kind = seq % 4. Each carries seq, so the
// checker knows which one it found and can rebuild it whole.
GameData gameAt(std::int32_t seq) {
    GameData g;
    g.players.assign(static_cast<std::size_t>(seq % 7) + 1, seq % 5);
    g.tutorial = seq % 2 ? "rush" : "done";
    g.coin = seq;
    g.point = seq * 3;
    return g;
}
EquiptData hatsAt(std::int32_t seq) {
    EquiptData e;
    e.equips.assign(static_cast<std::size_t>(seq % 13) + 1, seq);
    e.equip = seq;
    return e;
}
Journal journalAt(std::int32_t seq) {
    Journal j;
    for (int i = 0; i < seq % 6 + 1; ++i)
        j.quests.push_back({i, std::string(300, static_cast<char>('a' + (seq + i) % 26)), i % 2 == 0, 0.5f});
    j.total = seq;
    return j;
}
SignData signAt(std::int32_t seq) {
    SignData s;
    s.signToken = "token-" + std::to_string(seq);
    s.userId = std::to_string(seq);
    return s;
}

constexpr std::array<const char*, 4> kSlots = {"game_data", "hat_data", "quest_data", "sign_data"};

void save(std::int32_t seq) {
    switch (seq % 4) {
        case 0: XmlIO::SetPrefs(kSlots[0], gameAt(seq)); break;
        case 1: XmlIO::SetPrefs(kSlots[1], hatsAt(seq)); break;
        case 2: XmlIO::SetPrefs(kSlots[2], journalAt(seq)); break;
        default: saveslot::saveProtected(kSlots[3], signAt(seq)); break;
    }
}

[[noreturn]] void childLoop(const std::filesystem::path& folder, std::int32_t first, int reportFd) {
    auto store = engine::SettingsStore::open(folder);
    if (!store) ::_exit(3);
    engine::SettingsStore::install(store.get());
    for (std::int32_t seq = first;; ++seq) {
        save(seq);
        // The write has returned: from here on it must survive.
        if (::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(4);
    }
}

enum class Found { Absent, Torn, Seq };
struct Slot {
    Found found = Found::Absent;
    std::int32_t seq = -1;
};

/// Reads slot `kind` and tells which step wrote it; Torn when it does not read as a record
/// or is not exactly the record that step wrote.
Slot readSlot(int kind) {
    const std::optional<std::string> text = saveslot::storedText(kSlots[static_cast<std::size_t>(kind)]);
    if (!text) return {};
    try {
        switch (kind) {
            case 0: {
                const auto r = fromXml<GameData>(*text);
                return fieldsEqual(r, gameAt(r.coin)) ? Slot{Found::Seq, r.coin} : Slot{Found::Torn};
            }
            case 1: {
                const auto r = fromXml<EquiptData>(*text);
                return fieldsEqual(r, hatsAt(r.equip)) ? Slot{Found::Seq, r.equip} : Slot{Found::Torn};
            }
            case 2: {
                const auto r = fromXml<Journal>(*text);
                const auto seq = static_cast<std::int32_t>(r.total);
                return fieldsEqual(r, journalAt(seq)) ? Slot{Found::Seq, seq} : Slot{Found::Torn};
            }
            default: {
                const saveslot::Unsealed unsealed = saveslot::unseal(*text);
                if (!unsealed.plain) return {Found::Torn};
                const auto r = fromXml<SignData>(*unsealed.plain);
                const std::int32_t seq = std::stoi(r.userId.value_or("-1"));
                return fieldsEqual(r, signAt(seq)) ? Slot{Found::Seq, seq} : Slot{Found::Torn};
            }
        }
    } catch (const std::exception&) {
        return {Found::Torn};
    }
}

using StoreCrash = StoreFixture;

TEST_F(StoreCrash, KilledWritersLeaveNoTornOrLostRecord) {
    engine::SettingsStore::install(nullptr);
    store.reset();
    const std::filesystem::path folder = temp / "crash";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 25000);

    std::array<std::int32_t, 4> lastReturned{-1, -1, -1, -1};  // per slot, across all rounds
    int torn = 0, lost = 0, writes = 0;
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        const std::int32_t first = round * 1'000'000;
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            childLoop(folder, first, fds[1]);
        }
        ::close(fds[1]);

        std::int32_t lastOfRound = first - 1;
        const auto drain = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            std::array<std::int32_t, 512> seqs{};
            const ssize_t n = ::read(fds[0], seqs.data(), sizeof seqs);
            if (n <= 0) return false;
            for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(std::int32_t)); ++i) {
                const std::int32_t seq = seqs[static_cast<std::size_t>(i)];
                lastReturned[static_cast<std::size_t>(seq % 4)] = seq;
                lastOfRound = seq;
                ++writes;
            }
            return true;
        };
        // Every other round the clock starts at the child's first returned write, so that on a
        // loaded machine, where opening the store takes longer than the whole delay, kills
        // still land amid writes; the other rounds may kill it while it opens.
        if (round % 2 == 1) {
            const auto firstWriteBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (lastOfRound < first && std::chrono::steady_clock::now() < firstWriteBy) drain(100);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(random));
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            drain(static_cast<int>(std::max<long>(0, left.count())));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        while (drain(0)) {
        }
        ::close(fds[0]);

        engine::CapturedLog log;
        auto reopened = engine::SettingsStore::open(folder);
        ASSERT_TRUE(reopened) << "round " << round;
        engine::SettingsStore::install(reopened.get());
        for (int kind = 0; kind < 4; ++kind) {
            const Slot slot = readSlot(kind);
            const std::int32_t returned = lastReturned[static_cast<std::size_t>(kind)];
            const bool inFlight = lastOfRound + 1 == slot.seq && (lastOfRound + 1) % 4 == kind;
            if (slot.found == Found::Torn) {
                ++torn;
                ADD_FAILURE() << "round " << round << ": slot " << kSlots[static_cast<std::size_t>(kind)] << " is torn";
            } else if (slot.found == Found::Absent ? returned >= 0 : slot.seq != returned && !inFlight) {
                ++lost;
                ADD_FAILURE() << "round " << round << ": slot " << kSlots[static_cast<std::size_t>(kind)] << " holds "
                              << slot.seq << ", the last write that returned was " << returned;
            } else if (inFlight) {
                lastReturned[static_cast<std::size_t>(kind)] = slot.seq;  // it committed before the kill
            }
        }
        EXPECT_FALSE(log.contains("damaged")) << "round " << round << ": the store was damaged";
        engine::SettingsStore::install(nullptr);
    }
    std::printf("store crash test: %d kills, %d writes returned, %d torn, %d lost (seed %u)\n", kRounds, writes, torn,
                lost, seed);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(writes, kRounds) << "the kills should land amid writes";
}

}  // namespace
