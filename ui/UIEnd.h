#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Dialog.h"
#include "ui/widgets/ClickBinding.h"

/// The end of a run, once the chaser has caught the runner: a teasing title drawn at random,
/// a crying sound, the record saved, and the way back to the intro.
class UIEnd : public Dialog<UIEnd> {
public:
    /// The titles, one drawn with equal odds each time the dialog opens.
    static constexpr std::array<std::string_view, 10> kTitles{
        "Bị Bắt Rồi Nhé Em :3",        "Sao Chạy Chậm Thế Bé :))",   "Kém Thế ? Tưởng Như Nào !!!",
        "Chạy Hỏi Chấm ???",           "Sao Phải Khổ Sở Thế !!!",    "Nhấc Cái Mông Lên Em <3",
        "OK Đừng Chồng Cự Em !!!",     "Nín Đi, Đừng Khóc Nữa !!!",  "Lần Sau Chạy Nhanh Vào !!!",
        "Khóc Hết Nước Mắt !!!"};

    engine::Ref<engine::ui::Button> btnIntro;
    engine::Ref<engine::ui::Text> txtTitle;
    /// What became of a best run sent to the leaderboard; empty when there is none.
    engine::Ref<engine::ui::Text> txtSent;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isDestroy", &UIEnd::isDestroy), field("isCancel", &UIEnd::isCancel),
                          field("btnIntro", &UIEnd::btnIntro), field("txtTitle", &UIEnd::txtTitle),
                          field("txtSent", &UIEnd::txtSent)};
    }

    static void show() { Open(); }

    /// Draws a title and shows it, with the crying sound; nothing without the title text.
    void display();
    void restartGame();
    /// Shows `line` under the buttons (told by the leaderboard's side, which the run knows nothing of).
    void showSent(const std::string& line);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ClickBinding introBinding;
};
