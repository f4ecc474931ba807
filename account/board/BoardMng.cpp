/*
 * Carries runs to the server and brings boards and replays back. followEndScreen() hands the
 * replay that lastBest yields to sendRun(), which stores it in a saved list; sendChain() then
 * works through that list one run at a time. Questions take another way: askBoard() and
 * askReplay() queue them, and Update() sends them, answering with a failure when nobody is signed
 * in. The two meet in noteSent(), where a board answer tells how the check of the last sent run
 * went and moves `sending_`, the state behind the end screen's line. Both ways hold while the sign
 * dialog is open.
 */
#include "account/board/BoardMng.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "account/SessionEnd.h"
#include "account/UISign.h"
#include "core/App.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "io/WebIO.h"
#include "io/XmlIO.h"
#include "protocol/Answer.h"
#include "protocol/Base64Url.h"
#include "protocol/Requests.h"
#include "ui/UIEnd.h"

namespace {

/// Seconds after the run was queued at which the end screen asks again whether it was checked.
constexpr std::array<double, 4> kCheckTimes{3.0, 8.0, 15.0, 30.0};

bool isOpen(const engine::Behaviour* dialog) { return dialog && dialog->gameObject().activeInHierarchy(); }

}  // namespace

bool BoardMng::requestsWait() { return isOpen(UISign::Instance()); }

void BoardMng::OnEnable() {
    load();
    sendKept();
}

void BoardMng::OnDisable() {
    // A chain or check cut short by disabling would not clear its own flag; left true, the first
    // would block sendKept() and the second the timed checks.
    chainRunning_ = false;
    checkOut_ = false;
}

void BoardMng::load() {
    kept_ = saveslot::load<RunUploadData>(kSaveKey).value_or(RunUploadData{});
    // A run whose replay does not read as it travels can never be sent.
    std::erase_if(kept_.runs, [](const KeptRun& run) { return !protocol::fromBase64Url(run.replay); });
}

void BoardMng::save() { XmlIO::SetPrefs(kSaveKey, kept_); }

std::optional<std::string> BoardMng::token() const {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    return manager ? manager->getSignToken() : std::nullopt;
}

std::string BoardMng::userId() const {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    // Empty stands for no account: a run kept under it has no owner until signedIn() gives it one.
    return manager ? manager->getUserId().value_or("") : std::string();
}

void BoardMng::sendRun(std::string_view replay) {
    kept_.runs.push_back(KeptRun{protocol::toBase64Url(replay), userId()});
    if (kept_.runs.size() > kKeptRuns) kept_.runs.erase(kept_.runs.begin());
    save();
    // Forgets the previous run's id, so a board answer about that run can no longer change the
    // line of this one.
    sentRun_.clear();
    sending_ = token() ? Sending::sending : Sending::waiting;
    sendKept();
}

void BoardMng::signedIn(const std::string& uid) {
    // Ownerless runs are claimed before the others are dropped: with uid "7", owners "", "7" and
    // "9" become "7", "7", and the run of "9" goes. The other order would erase the ownerless ones
    // too.
    for (KeptRun& run : kept_.runs)
        if (run.owner.empty()) run.owner = uid;
    std::erase_if(kept_.runs, [&uid](const KeptRun& run) { return run.owner != uid; });
    save();
    sendKept();
}

void BoardMng::sendKept() {
    // One chain at a time; a running one rereads the list on each turn and so finds a run added
    // meanwhile.
    if (chainRunning_ || !gameObject().activeInHierarchy()) return;
    const std::optional<std::string> signToken = token();
    if (!signToken) return;
    chainRunning_ = true;
    startRoutine(sendChain(*signToken));
}

// `next` moves past runs of other owners and stays put after an erase, which pulls the following
// run into its place. With owners A, B, A and user A: the first goes, B is skipped at index 0, the
// last goes from index 1, and the loop ends with B kept.
engine::Routine BoardMng::sendChain(std::string signToken) {
    const engine::Ref<BoardMng> self(this);
    std::size_t next = 0;  // runs before it are another account's: kept for that account's sign-in
    while (true) {
        while (requestsWait()) co_await engine::NextFrame{};
        const std::string owner = userId();
        while (next < kept_.runs.size() && kept_.runs[next].owner != owner) ++next;
        WebIO* const web = Singleton<WebIO>::Ins();
        // The token is read anew on each turn: once another one is stored, this chain stops
        // instead of sending on with the old one.
        if (next >= kept_.runs.size() || !web || token() != signToken) break;
        const std::string replay = kept_.runs[next].replay;
        const std::optional<std::string> bytes = protocol::fromBase64Url(replay);
        if (!bytes) {  // read as it was stored: never sendable
            kept_.runs.erase(kept_.runs.begin() + static_cast<std::ptrdiff_t>(next));
            continue;
        }
        struct Outcome {
            bool done = false;
            std::optional<SignEvent> envelope;
            std::optional<std::string> run;
        };
        // Shared by the routine and both callbacks, so a late answer still has somewhere to write
        // if the routine is gone.
        const auto outcome = std::make_shared<Outcome>();
        // Other states, such as queued or verified, keep their line on the end screen while a
        // further run goes out.
        if (sending_ == Sending::kept || sending_ == Sending::waiting) sending_ = Sending::sending;
        startRoutine(web->SendRun(
            signToken, *bytes, [outcome] { outcome->done = true; },
            [outcome](const SignEvent& envelope, const std::string& body) {
                outcome->envelope = envelope;
                if (const std::optional<protocol::Answer> answer = protocol::readAnswer(body)) outcome->run = answer->run;
                outcome->done = true;
            }));
        while (!outcome->done) co_await engine::NextFrame{};
        // The list may have changed meanwhile: the run is found again by its replay.
        const auto sent = std::find_if(kept_.runs.begin(), kept_.runs.end(),
                                       [&replay](const KeptRun& run) { return run.replay == replay; });
        const std::string status = outcome->envelope ? outcome->envelope->status : std::string();
        // Both answers are final, so the run leaves the saved list; with any other status, or
        // none, it stays for a later try.
        if (status == protocol::statusOk || status == protocol::statusRefused) {
            if (sent != kept_.runs.end()) kept_.runs.erase(sent);
            save();
            if (status == protocol::statusOk) {
                sentRun_ = outcome->run.value_or("");
                sending_ = Sending::queued;
                queuedFor_ = 0.0;
                checksAsked_ = 0;
            } else {
                App::LogWarning("BoardMng: the server refused a run for good: " + outcome->envelope->message);
                sending_ = Sending::refused;
            }
            continue;
        }
        if (sending_ == Sending::sending) sending_ = Sending::kept;
        if (status == protocol::statusSignedOut) sessionEnded(signToken, outcome->envelope->message);
        break;  // no answer, busy or failing: the rest waits for the next start or sign-in
    }
    BoardMng* const live = self.get();
    if (!live) co_return;
    // Cleared first, or the sendKept() below would return at once.
    live->chainRunning_ = false;
    // Signed in anew meanwhile: that account's runs go now, with its token.
    if (const std::optional<std::string> now = live->token(); now && *now != signToken) live->sendKept();
}

void BoardMng::sessionEnded(const std::string& signToken, const std::string& message) {
    // A late answer about an old token must not sign out the account that has signed in since.
    if (token() == signToken) endSession(message);
}

void BoardMng::askBoard(std::string board, BoardAnswered answered) {
    // Queued, not sent: a later Update() takes it up, so the caller is not called back from within
    // this call.
    asks_.push_back(Ask{Ask::Kind::board, std::move(board), {}, std::move(answered), {}});
}

void BoardMng::askReplay(const protocol::BoardEntry& entry, ReplayAnswered answered) {
    asks_.push_back(Ask{Ask::Kind::replay, entry.run, entry.hash, {}, std::move(answered)});
}

void BoardMng::Update() {
    followEndScreen();
    if (asks_.empty() || requestsWait()) return;
    // Taken out first: a callback may ask again, and its question then lands in the emptied list
    // for the next update instead of growing the one being walked.
    std::vector<Ask> asks = std::move(asks_);
    asks_.clear();
    const std::optional<std::string> signToken = token();
    for (const Ask& ask : asks) {
        if (signToken) {
            send(ask, *signToken);
        } else if (ask.kind == Ask::Kind::board) {
            if (ask.boardAnswered) ask.boardAnswered(BoardReply{std::nullopt, kUnreachable});
        } else if (ask.replayAnswered) {
            ask.replayAnswered(ReplayReply{std::nullopt, kReplayUnreachable});
        }
    }
}

void BoardMng::send(const Ask& ask, const std::string& signToken) {
    WebIO* const web = Singleton<WebIO>::Ins();
    const engine::Ref<BoardMng> self(this);
    // What the server said when it refused: its own words, else the game's.
    const auto refusal = [](const SignEvent& envelope, const char* fallback) {
        return envelope.status != protocol::statusOk && !envelope.message.empty() ? envelope.message
                                                                                   : std::string(fallback);
    };
    if (ask.kind == Ask::Kind::board) {
        // Copied out of `ask`, which belongs to Update()'s local list and may be gone when the
        // answer comes.
        const BoardAnswered answered = ask.boardAnswered;
        const auto failed = [answered] {
            if (answered) answered(BoardReply{std::nullopt, kUnreachable});
        };
        if (!web) return failed();
        startRoutine(web->Leaderboard(
            signToken, ask.what, failed,
            [self, answered, signToken, refusal](const SignEvent& envelope, const std::string& body) {
                BoardMng* const live = self.get();
                std::optional<protocol::Board> board;
                // An ok status with an unreadable body leaves `board` empty and so counts as a
                // failure for the caller.
                if (envelope.status == protocol::statusOk) board = protocol::readBoard(body);
                if (live && envelope.status == protocol::statusSignedOut) live->sessionEnded(signToken, envelope.message);
                if (live && board) live->noteSent(*board);
                if (answered) answered(BoardReply{board, board ? std::string() : refusal(envelope, kUnreachable)});
            }));
        return;
    }
    const ReplayAnswered answered = ask.replayAnswered;
    const auto failed = [answered] {
        if (answered) answered(ReplayReply{std::nullopt, kReplayUnreachable});
    };
    if (!web) return failed();
    startRoutine(web->Replay(
        signToken, ask.what, failed,
        [self, answered, signToken, hash = ask.hash, refusal](const SignEvent& envelope, const std::string& body) {
            if (BoardMng* const live = self.get(); live && envelope.status == protocol::statusSignedOut)
                live->sessionEnded(signToken, envelope.message);
            if (!answered) return;
            if (envelope.status != protocol::statusOk)
                return answered(ReplayReply{std::nullopt, refusal(envelope, kReplayUnreachable)});
            const std::optional<protocol::ReplayDownload> download = protocol::readReplayDownload(body);
            if (!download) return answered(ReplayReply{std::nullopt, kReplayUnreachable});
            // Played only when the bytes are the very ones the board entry names.
            const std::optional<std::string> bytes = protocol::fromBase64Url(download->replay);
            if (!bytes || protocol::replayHash(*bytes) != hash) return answered(ReplayReply{std::nullopt, kReplayDamaged});
            answered(ReplayReply{bytes, {}});
        }));
}

void BoardMng::noteSent(const protocol::Board& board) {
    // With sentRun_ "r2", an answer that still speaks of "r1" is dropped, as is one without a sent
    // run.
    if (!board.sent || sentRun_.empty() || board.sent->run != sentRun_) return;
    if (sending_ != Sending::queued && sending_ != Sending::verified && sending_ != Sending::unmatched) return;
    switch (board.sent->check) {
        case protocol::RunCheck::queued: sending_ = Sending::queued; break;
        case protocol::RunCheck::verified:
            sending_ = Sending::verified;
            verifiedMeter_ = board.sent->meter;
            break;
        case protocol::RunCheck::refused: sending_ = Sending::unmatched; break;
    }
}

void BoardMng::followEndScreen() {
    UIEnd* const end = UIEnd::Instance();
    const bool shown = isOpen(end);
    // Acts on the change from hidden to shown, so one opening sends at most one run, however many
    // updates it stays up.
    if (shown && !endShown_) {
        const std::optional<std::string> replay = lastBest ? lastBest() : std::nullopt;
        if (replay) {
            sendRun(*replay);
        } else {
            sending_ = Sending::none;
        }
    }
    endShown_ = shown;
    if (!shown) {
        // Forces the line to be written at the next opening, even if the state is then the same.
        lineShownFor_.reset();
        return;
    }
    if (const std::pair state{sending_, verifiedMeter_}; lineShownFor_ != state) {
        end->showSent(sendingLine());
        lineShownFor_ = state;
    }
    if (sending_ != Sending::queued) return;
    queuedFor_ += engine::Time::kStep;  // one update a step, in real time
    // The first check falls due at 3 seconds and raises checksAsked_ to 1, so the next waits for
    // 8; a check still out delays the one after it, and after four nothing more is asked.
    if (!checkOut_ && checksAsked_ < static_cast<int>(kCheckTimes.size()) &&
        queuedFor_ >= kCheckTimes[static_cast<std::size_t>(checksAsked_)])
        askCheck();
}

void BoardMng::askCheck() {
    ++checksAsked_;
    checkOut_ = true;
    const engine::Ref<BoardMng> self(this);
    // The reply needs no reading here: send() has already passed a readable board to noteSent()
    // before this runs.
    askBoard(std::string(protocol::boardAll), [self](const BoardReply&) {
        if (BoardMng* const live = self.get()) live->checkOut_ = false;
    });
}

std::string BoardMng::sendingLine() const {
    switch (sending_) {
        case Sending::none: return {};
        case Sending::waiting: return "Đăng nhập để gửi kỷ lục lên bảng";
        case Sending::sending: return "Đang gửi kỷ lục…";
        case Sending::kept: return "Chưa gửi được kỷ lục, sẽ gửi lại sau";
        case Sending::refused: return "Máy chủ không nhận kỷ lục này";
        case Sending::queued: return "Đã gửi kỷ lục, đang chờ xác nhận…";
        case Sending::verified: return "Kỷ lục đã xác nhận: " + std::to_string(verifiedMeter_) + " mét";
        case Sending::unmatched: return "Kỷ lục không được xác nhận";
    }
    return {};
}
