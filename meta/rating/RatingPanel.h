#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "meta/rating/RatingData.h"
#include "ui/widgets/ClickBinding.h"

/// A row of rating stars: a press lights that star and those before it, and a rating at or
/// above the goal opens the game's store page. The rating is kept, so stars once given stay
/// lit and never go down.
class RatingPanel : public Bhv {
public:
    RatingData data;
    std::string ratingDataKey = "rating_data_key";
    engine::Ref<engine::Transform> grid;  ///< parent of the star buttons, in order
    std::string uri;                      ///< the store page; set from the deployment settings
    std::int32_t goal = 4;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("grid", &RatingPanel::grid), field("goal", &RatingPanel::goal)};
    }

    /// The store page every panel opens (a deployment setting), set once by the app.
    static void setStoreAddress(std::string address) { storeAddress() = std::move(address); }

    void OnInit();
    void Load();
    void Save() const;
    void OnRating(int star);

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override {}
    void Disable() override;

private:
    static std::string& storeAddress() {
        static std::string address;
        return address;
    }
    /// Lights the stars before `lit` and greys the others; lit ones take no more presses.
    void paint(int lit) const;
    void bindStars();
    void unbindStars();

    // A deque: bindings cannot move, and a deque grows without moving its elements.
    std::deque<ClickBinding> bindings_;
};
