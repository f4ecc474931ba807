#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "protocol/Board.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The leaderboard, the intro's sixth door. Signed in: the day's, the week's and the all-time
/// board (a tab each), the best 50 in a list that scrolls, the player's own rank and best with
/// the entries around it, and a button on each entry that downloads its replay, checks it and
/// plays it in the window. Signed out: the player's own best runs kept on this machine, each
/// with its play button, and a button that opens the settings to sign in.
class UIBoard : public Dialog<UIBoard> {
public:
    /// One row of a list, as shown.
    struct Line {
        std::string rank;
        std::string name;
        std::string meter;
        bool own = false;            ///< the player's own entry
        std::function<void()> play;  ///< plays its replay; nothing when absent
    };

    static constexpr std::size_t kTopNameLength = 14;   ///< characters of a name in the top list
    static constexpr std::size_t kNearNameLength = 8;  ///< in the list around the player

    static constexpr const char* kLoading = "Đang tải…";
    static constexpr const char* kLoadingRun = "Đang tải lượt chạy…";
    static constexpr const char* kEmptyBoard = "Chưa có ai trên bảng này";
    static constexpr const char* kNoLocalRuns = "Chưa có lượt chạy nào";
    static constexpr const char* kNotOnBoard = "Bạn chưa có trên bảng này";
    static constexpr const char* kSignedOut = "Đăng nhập để lên\nbảng xếp hạng";

    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Button> btnDay;
    engine::Ref<engine::ui::Button> btnWeek;
    engine::Ref<engine::ui::Button> btnAll;
    engine::Ref<engine::ui::Button> btnSignIn;
    engine::Ref<engine::ui::ScrollList> scroll;      ///< the top of the board, or the local runs
    engine::Ref<engine::ui::ScrollList> scrollNear;  ///< the entries around the player's
    engine::Ref<engine::ui::Text> txtOwn;
    engine::Ref<engine::ui::Text> txtNote;
    engine::Ref<engine::GameObject> nearBox;  ///< the column of the player's rank

    static void show() { Open(); }

    /// Shows `board` (protocol::boardDay, boardWeek or boardAll) and asks for it.
    void choose(std::string_view board);
    /// The board shown, or the one that will be once signed in.
    const std::string& chosen() const { return chosen_; }
    bool showsSignedIn() const { return signedIn_; }

    /// The row `index` of `list` (one of this dialog's lists); nullptr when there is none.
    const Line* lineAt(const engine::ui::ScrollList* list, int index) const;
    const std::vector<Line>& topLines() const { return top_; }
    const std::vector<Line>& nearLines() const { return near_; }
    std::string note() const;

    /// The first `length` characters of `name`, with "…" when it had more.
    static std::string shortName(std::string_view name, std::size_t length);

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIBoard::isDestroy),   field("isCancel", &UIBoard::isCancel),
                          field("btnClose", &UIBoard::btnClose),     field("btnDay", &UIBoard::btnDay),
                          field("btnWeek", &UIBoard::btnWeek),       field("btnAll", &UIBoard::btnAll),
                          field("btnSignIn", &UIBoard::btnSignIn),   field("scroll", &UIBoard::scroll),
                          field("scrollNear", &UIBoard::scrollNear), field("txtOwn", &UIBoard::txtOwn),
                          field("txtNote", &UIBoard::txtNote),       field("nearBox", &UIBoard::nearBox)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Follows a sign-in or sign-out made meanwhile (through the settings it opens).
    void Update() override;

private:
    void showSignedOut();
    /// The board when signed in, the kept runs when not.
    void showForSignIn();
    void showBoard(const protocol::Board& board);
    void showFailure(const std::string& message);
    void setNote(const std::string& note);
    void setOwn(const std::string& own);
    void fillLists();
    void showTabs();
    Line lineOf(const protocol::BoardEntry& entry, std::size_t nameLength, const std::string& ownName);
    /// Downloads `entry`'s replay and plays it.
    void playEntry(const protocol::BoardEntry& entry);
    /// Plays `replay`; a refusal is told on the note line.
    void play(const std::string& replay);

    std::string chosen_;
    bool signedIn_ = false;
    /// Counts the boards asked for: an answer to an older ask is not shown.
    int asked_ = 0;
    std::vector<Line> top_;
    std::vector<Line> near_;

    ClickBinding closeBinding;
    ClickBinding dayBinding;
    ClickBinding weekBinding;
    ClickBinding allBinding;
    ClickBinding signInBinding;
};
