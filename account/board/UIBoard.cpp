/*
 * Fills the leaderboard dialog from one of two sources: the server's board through BoardMng when a
 * sign token is held, else the runs kept on this machine. Either way the result becomes text lines
 * in top_ and near_; the scroll lists are told only how many there are, and rows fetch their line
 * by index through lineAt. A newer ask, the signed-out view or closing raises asked_, so the
 * answer to an earlier board ask no longer matches and is dropped. Both sources play through the
 * same method, which closes the dialog once the replay is accepted.
 */
#include "account/board/UIBoard.h"

#include <utility>

#include "account/UISetting.h"
#include "account/board/BoardMng.h"
#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/GameMng.h"
#include "protocol/Requests.h"

namespace {

bool signedIn() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    return manager && manager->getSignToken().has_value();
}

std::string meterText(std::int64_t meter) { return std::to_string(meter) + " mét"; }

/// The chosen tab lit, the others dimmed; all take presses.
void lightTab(engine::ui::Button* tab, bool chosen) {
    constexpr engine::Color kLit{1.0f, 1.0f, 1.0f, 1.0f};
    constexpr engine::Color kDimmed{0.55f, 0.55f, 0.6f, 1.0f};
    if (!tab) return;
    if (auto* const look = tab->gameObject().getComponent<engine::ui::Image>()) look->setColor(chosen ? kLit : kDimmed);
}

void showObject(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}

}  // namespace

std::string UIBoard::shortName(std::string_view name, std::size_t length) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        // Reached only at the start of a character beyond the limit, so the cut falls between
        // characters: "Nguyễn" at 4 gives "Nguy…", while a name of exactly 4 characters comes back
        // whole.
        if (characters == length) return std::string(name.substr(0, at)) + "…";
        ++characters;
    }
    return std::string(name);
}

void UIBoard::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
    dayBinding.bind(btnDay.get(), [this] { choose(protocol::boardDay); });
    weekBinding.bind(btnWeek.get(), [this] { choose(protocol::boardWeek); });
    allBinding.bind(btnAll.get(), [this] { choose(protocol::boardAll); });
    signInBinding.bind(btnSignIn.get(), [] { UISetting::show(); });
    // Set before showForSignIn, which picks the view by it, and so that Update reacts only to a
    // later change.
    signedIn_ = signedIn();
    showForSignIn();
}

void UIBoard::OnDisable() {
    closeBinding.unbind();
    dayBinding.unbind();
    weekBinding.unbind();
    allBinding.unbind();
    signInBinding.unbind();
    ++asked_;  // an answer still under way is not shown
}

void UIBoard::Update() {
    if (signedIn() == signedIn_) return;
    signedIn_ = !signedIn_;
    showForSignIn();
}

void UIBoard::showForSignIn() {
    // The first opening has no choice yet and takes the day's board; a later sign-in returns to
    // the tab last chosen.
    if (signedIn_) choose(chosen_.empty() ? protocol::boardDay : chosen_);
    else showSignedOut();
}

void UIBoard::choose(std::string_view board) {
    chosen_ = std::string(board);
    // Signed out, only the tab is remembered; showForSignIn asks for its board after the sign-in.
    if (!signedIn_) return;
    showTabs();
    top_.clear();
    near_.clear();
    fillLists();
    setNote(kLoading);
    setOwn({});
    BoardMng* const boards = Singleton<BoardMng>::Ins();
    if (!boards) return showFailure(BoardMng::kUnreachable);
    // The number is taken before asking, so the answer matches even if it comes at once.
    const int ask = ++asked_;
    const engine::Ref<UIBoard> self(*this);
    boards->askBoard(chosen_, [self, ask](const BoardMng::BoardReply& reply) {
        UIBoard* const live = self.get();
        // An answer counts only while the dialog still exists, no newer ask was made and the
        // player is still signed in.
        if (!live || ask != live->asked_ || !live->signedIn_) return;
        if (reply.board) {
            live->showBoard(*reply.board);
        } else {
            live->showFailure(reply.message);
        }
    });
}

void UIBoard::showTabs() {
    showObject(btnSignIn ? &btnSignIn->gameObject() : nullptr, !signedIn_);
    for (auto [tab, board] : {std::pair{btnDay.get(), protocol::boardDay}, std::pair{btnWeek.get(), protocol::boardWeek},
                              std::pair{btnAll.get(), protocol::boardAll}}) {
        if (!tab) continue;
        showObject(&tab->gameObject(), signedIn_);
        lightTab(tab, board == chosen_);
    }
    showObject(nearBox.get(), signedIn_);
}

void UIBoard::showSignedOut() {
    ++asked_;
    showTabs();
    top_.clear();
    near_.clear();
    const BoardMng* const boards = Singleton<BoardMng>::Ins();
    std::vector<BoardMng::LocalRun> runs = boards && boards->localRuns ? boards->localRuns() : std::vector<BoardMng::LocalRun>{};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Ranks are just positions, which relies on the runs arriving best first. Label and
        // distance are read before the replay is moved out, as braces evaluate left to right; the
        // closure then owns the bytes for as long as the line lives.
        top_.push_back(Line{std::to_string(i + 1), shortName(runs[i].label, kTopNameLength), meterText(runs[i].meter), false,
                            [this, replay = std::move(runs[i].replay)] { play(replay); }});
    }
    fillLists();
    setNote(top_.empty() ? kNoLocalRuns : "");
    setOwn(kSignedOut);
}

UIBoard::Line UIBoard::lineOf(const protocol::BoardEntry& entry, std::size_t nameLength, const std::string& ownName) {
    Line line{std::to_string(entry.rank), shortName(entry.name, nameLength), meterText(entry.meter), entry.name == ownName, {}};
    // The entry is copied, since the board it came from may be gone by the time the button is
    // pressed. An entry without a run id gets no play, and its row then hides the button.
    if (!entry.run.empty()) line.play = [this, entry] { playEntry(entry); };
    return line;
}

void UIBoard::showBoard(const protocol::Board& board) {
    const std::string ownName = board.own ? board.own->name : std::string();
    top_.clear();
    near_.clear();
    for (const protocol::BoardEntry& entry : board.top) top_.push_back(lineOf(entry, kTopNameLength, ownName));
    for (const protocol::BoardEntry& entry : board.near) near_.push_back(lineOf(entry, kNearNameLength, ownName));
    fillLists();
    setNote(top_.empty() ? kEmptyBoard : "");
    setOwn(board.own ? "Hạng " + std::to_string(board.own->rank) + " · " + meterText(board.own->meter) : kNotOnBoard);
}

void UIBoard::showFailure(const std::string& message) {
    top_.clear();
    near_.clear();
    fillLists();
    setNote(message);
    setOwn({});
}

void UIBoard::fillLists() {
    // The lists get only counts, so this has to follow each change to top_ or near_.
    if (engine::ui::ScrollList* const list = scroll.get()) list->setup(static_cast<int>(top_.size()));
    if (engine::ui::ScrollList* const list = scrollNear.get()) list->setup(static_cast<int>(near_.size()));
}

const UIBoard::Line* UIBoard::lineAt(const engine::ui::ScrollList* list, int index) const {
    const std::vector<Line>* const lines = list == scroll.get() ? &top_ : list == scrollNear.get() ? &near_ : nullptr;
    // A null list equals a scroll that is not set and would pick top_, so it is refused on its
    // own. The index is tested for being negative before the cast, which would turn it into a huge
    // number.
    if (!lines || !list || index < 0 || static_cast<std::size_t>(index) >= lines->size()) return nullptr;
    return &(*lines)[static_cast<std::size_t>(index)];
}

std::string UIBoard::note() const { return txtNote ? txtNote->text() : std::string(); }

void UIBoard::setNote(const std::string& note) {
    if (engine::ui::Text* const text = txtNote.get()) text->setText(note);
}

void UIBoard::setOwn(const std::string& own) {
    if (engine::ui::Text* const text = txtOwn.get()) text->setText(own);
}

void UIBoard::playEntry(const protocol::BoardEntry& entry) {
    BoardMng* const boards = Singleton<BoardMng>::Ins();
    if (!boards) return setNote(BoardMng::kReplayUnreachable);
    setNote(kLoadingRun);
    const engine::Ref<UIBoard> self(*this);
    boards->askReplay(entry, [self](const BoardMng::ReplayReply& reply) {
        UIBoard* const live = self.get();
        if (!live) return;
        if (!reply.bytes) return live->setNote(reply.message);
        live->play(*reply.bytes);
    });
}

void UIBoard::play(const std::string& replay) {
    const BoardMng* const boards = Singleton<BoardMng>::Ins();
    // An empty refusal means the replay plays. Without a manager or a play handler the answer is
    // kCannotPlay, so the dialog stays open and says so.
    const std::string refusal = boards && boards->play ? boards->play(replay) : std::string(BoardMng::kCannotPlay);
    if (!refusal.empty()) return setNote(refusal);
    setNote({});
    Close();
}
