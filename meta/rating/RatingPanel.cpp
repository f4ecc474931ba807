/*
 * Shows the stored rating as lit stars and turns a press on a later star into a new, higher
 * rating. Enabling settles the store address, loads the record, paints the row and then binds the
 * presses; disabling drops the bindings. Painting and binding walk the grid the same way, so a
 * star's painted place and the number its press reports agree.
 */
#include "meta/rating/RatingPanel.h"

#include "engine/platform/UrlOpener.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"

namespace {

constexpr engine::Color kLit{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

/// The star buttons: the children of `grid` that carry a button, in order.
template <class Visit>
void forEachStar(engine::Transform& grid, Visit visit) {
    // Counts buttons, not children: with a star, a plain picture and a star in the grid, the stars
    // get positions 0 and 1.
    int position = 0;
    for (int i = 0; i < grid.childCount(); ++i) {
        engine::GameObject& star = grid.child(i).gameObject();
        if (engine::ui::Button* const button = star.getComponent<engine::ui::Button>()) visit(position++, *button, star);
    }
}

}  // namespace

void RatingPanel::Enable() {
    // An address already set on this panel wins over the shared one.
    if (uri.empty()) uri = storeAddress();
    OnInit();
    bindStars();
}

void RatingPanel::Disable() { unbindStars(); }

void RatingPanel::OnInit() {
    Load();
    paint(data.rated);
}

void RatingPanel::Load() {
    // Starts from zero stars, so a missing record does not leave an earlier rating in place.
    data = RatingData{};
    if (std::optional<RatingData> stored = saveslot::load<RatingData>(ratingDataKey)) data = *stored;
}

void RatingPanel::Save() const { XmlIO::SetPrefs(ratingDataKey, data); }

void RatingPanel::OnRating(int star) {
    // Without a store address a press changes nothing: no star is lit and nothing is saved.
    if (uri.empty()) return;
    // Positions count from 0 and ratings from 1: a press on position 3 gives 4, which reaches the
    // default goal of 4.
    const int given = star + 1;
    if (data.rated >= given) return;  // a rating never goes down
    paint(given);
    if (given >= goal) engine::UrlOpener::open(uri);
    data.rated = given;
    Save();
}

void RatingPanel::paint(int lit) const {
    engine::Transform* const stars = grid.get();
    if (!stars) return;
    forEachStar(*stars, [lit](int position, engine::ui::Button& button, engine::GameObject& star) {
        const bool isLit = position < lit;
        if (engine::ui::Image* const image = star.getComponent<engine::ui::Image>()) image->setColor(isLit ? kLit : kGrey);
        // Lit stars take no more presses; the others stay pressable.
        button.setInteractable(!isLit);
    });
}

void RatingPanel::bindStars() {
    // Enabling again must not leave two bindings on a star, or one press would be handled twice.
    unbindStars();
    engine::Transform* const stars = grid.get();
    if (!stars) return;
    forEachStar(*stars, [this](int position, engine::ui::Button& button, engine::GameObject&) {
        bindings_.emplace_back().bind(&button, [this, position] { OnRating(position); });
    });
}

// A binding unbinds its star as it goes.
void RatingPanel::unbindStars() { bindings_.clear(); }
