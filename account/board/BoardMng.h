#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "account/board/RunUploadData.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "protocol/Board.h"

/// The game's side of the leaderboard: the best runs sent to be checked, the boards and the
/// replays asked for.
///
/// A best run is stored before it is sent and taken off only once the server has answered
/// "200" (queued) or "400" (never to be taken: logged); no answer, "429" and "500" keep it for
/// the next start or sign-in, and "401" ends the session as elsewhere and keeps it for the
/// account's next sign-in. Every request waits while the sign dialog is open: each POST answer
/// is published, and the sign dialog closes on any it receives.
class BoardMng : public engine::Behaviour {
public:
    static constexpr std::string_view kSaveKey = "run_upload";
    /// The most runs kept unsent; past it the oldest goes (each later best beats it).
    static constexpr std::size_t kKeptRuns = 5;

    /// What became of the best run of the run that just ended, as the end screen tells it.
    enum class Sending {
        none,       ///< no best run since the start
        waiting,    ///< kept; sent once signed in
        sending,    ///< under way
        kept,       ///< no answer, or the server busy or failing: sent again later
        refused,    ///< the server will never take it ("400")
        queued,     ///< taken: waits to be checked
        verified,   ///< checked and on the boards
        unmatched,  ///< checked and refused: the replay does not give what it claims
    };

    struct BoardReply {
        std::optional<protocol::Board> board;  ///< absent when the board could not be had
        std::string message;                   ///< why not, in the player's words
    };
    using BoardAnswered = std::function<void(const BoardReply&)>;

    struct ReplayReply {
        std::optional<std::string> bytes;  ///< the replay file, its hash checked
        std::string message;               ///< why not, in the player's words
    };
    using ReplayAnswered = std::function<void(const ReplayReply&)>;

    static constexpr const char* kUnreachable = "Không tải được bảng xếp hạng.\nThử lại sau !";
    static constexpr const char* kReplayUnreachable = "Không tải được lượt chạy.\nThử lại sau !";
    static constexpr const char* kCannotPlay = "Không xem được lượt chạy này !";
    static constexpr const char* kReplayDamaged = "Lượt chạy tải về bị hỏng,\nkhông xem được !";

    /// The replay of the run that just ended when it went past the best, else nothing. Set by
    /// the scene wiring (the run's recorder); asked once each time the end screen opens.
    using LastBest = std::function<std::optional<std::string>()>;
    LastBest lastBest;

    /// One of the player's own best runs kept on this machine.
    struct LocalRun {
        std::int64_t meter = 0;
        std::string label;   ///< how the list names it
        std::string replay;  ///< the replay file's bytes
    };
    /// The player's best runs kept on this machine, best first. Set by the scene wiring.
    using LocalRuns = std::function<std::vector<LocalRun>()>;
    LocalRuns localRuns;
    /// Plays replay bytes in the window; answers why not in the player's words (a replay of
    /// another version or other content), empty when it plays. Set by the scene wiring.
    using Play = std::function<std::string(const std::string& replay)>;
    Play play;

    /// Whether requests wait now: the sign dialog is open and would take their answers.
    static bool requestsWait();

    /// A best run just ended: keep its replay, then send it when an account is signed in.
    void sendRun(std::string_view replay);
    /// Sends every kept run of the account signed in, one after the other.
    void sendKept();
    /// `uid` signed in: runs kept signed out become theirs, another account's are dropped,
    /// and theirs are sent.
    void signedIn(const std::string& uid);

    /// Asks for `board` (protocol::boardDay, boardWeek or boardAll) once requests may go.
    void askBoard(std::string board, BoardAnswered answered);
    /// Asks for `entry`'s replay and checks it against the entry's hash.
    void askReplay(const protocol::BoardEntry& entry, ReplayAnswered answered);

    Sending sending() const { return sending_; }
    /// The server's id of the last run it took; empty before.
    const std::string& sentRun() const { return sentRun_; }
    const std::vector<KeptRun>& keptRuns() const { return kept_.runs; }
    /// What the end screen says of `sending()`; empty for none.
    std::string sendingLine() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Ask {
        enum class Kind { board, replay } kind = Kind::board;
        std::string what;  ///< the board, or the run id
        std::string hash;  ///< the replay's expected hash
        BoardAnswered boardAnswered;
        ReplayAnswered replayAnswered;
    };

    void load();
    void save();
    std::optional<std::string> token() const;
    std::string userId() const;
    void send(const Ask& ask, const std::string& token);
    engine::Routine sendChain(std::string token);
    /// A "401" for `token`: the session ends, once, if that token is still the stored one.
    void sessionEnded(const std::string& token, const std::string& message);
    /// Reads a board answer's "sent" into what the end screen says.
    void noteSent(const protocol::Board& board);
    /// While the end screen of a best run is open: its line, and the checks asked again.
    void followEndScreen();
    void askCheck();

    RunUploadData kept_;
    std::vector<Ask> asks_;
    bool chainRunning_ = false;
    Sending sending_ = Sending::none;
    std::int64_t verifiedMeter_ = 0;
    std::string sentRun_;
    /// Seconds the end screen has been open after its run was queued, and checks asked so far.
    double queuedFor_ = 0.0;
    int checksAsked_ = 0;
    bool checkOut_ = false;
    bool endShown_ = false;
    /// What the end screen's line was last set from, so it is made again only when that changes.
    std::optional<std::pair<Sending, std::int64_t>> lineShownFor_;
};
