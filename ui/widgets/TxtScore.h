#pragma once

#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// Shows one figure of the run's score in a text: "run_coin", "run_gem" or "run_meter" (this
/// run's), or "best_meter" (the kept best distance). `format` holds "{}" where the figure goes
/// (default: the figure alone); an unknown figure shows 0.
class TxtScore : public Bhv {
public:
    engine::Ref<engine::ui::Text> txt;
    std::string score;
    std::string format = "{}";

    /// `format` with its first "{}" replaced by `value` (appended when there is none).
    static std::string formatted(const std::string& format, int value);
    void display();

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("txt", &TxtScore::txt), field("score", &TxtScore::score),
                          field("format", &TxtScore::format)};
    }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { display(); }
    void Disable() override {}

private:
    // The last text made, and what it was made from.
    std::string shown_;
    std::string shownFormat_;
    int shownValue_ = 0;
};

/// Shows its `mark` object only when the last run set a new best distance.
class NewBestMark : public Bhv {
public:
    engine::Ref<engine::GameObject> mark;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("mark", &NewBestMark::mark)};
    }

protected:
    void Enable() override { OnUpdate(); }
    void OnStart() override {}
    void OnUpdate() override;
    void Disable() override {}
};
