/*
 * Runs a three-place character carousel and the button that selects or buys whoever stands in the
 * middle. Enabling it binds the buttons, fills the places with pooled previews through initUI and
 * then refreshes the labels through onChange. A turn only reassigns the previews among the slots
 * of `owner` and re-parents them to the anchors in `rect`; onScroll, run from LateUpdate, then
 * slides them home frame by frame. The middle character is not stored as an index but read back
 * from its preview's object name, so labels and purchases both follow whatever `owner.current`
 * holds.
 */
#include "meta/UIResShop.h"

#include <algorithm>
#include <cmath>

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "game/GiveBack.h"
#include "game/PlayerCfg.h"
#include "meta/EquipUI.h"
#include "meta/UIVehicle.h"
#include "services/Pool.h"

namespace {

constexpr float kFullSizeWithin = 100.0f;  // one world unit, in design units

engine::ui::RectTransform* rectOf(engine::Transform* transform) {
    return transform ? transform->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
}

// A missing transform or one without a RectTransform counts as (0, 0), so moveTo can add up
// positions without checking each one.
engine::Vec2 anchored(engine::Transform* transform) {
    const engine::ui::RectTransform* const rect = rectOf(transform);
    return rect ? rect->anchoredPosition() : engine::Vec2{};
}

/// Puts `preview` under `anchor`, exactly on it.
void placeOn(engine::Transform& preview, engine::Transform& anchor) {
    preview.setParent(&anchor, false);
    if (engine::ui::RectTransform* const rect = rectOf(&preview)) rect->setAnchoredPosition({0.0f, 0.0f});
}

/// Moves `preview` under `anchor` where it is now on the screen, so the per-frame step slides it.
void moveTo(engine::Transform& preview, engine::Transform& anchor) {
    engine::Transform* const from = preview.parent();
    // All three positions are read before setParent, because the preview's own position is
    // relative to the anchor it is about to leave. For example, a preview resting at x = 0 under
    // an anchor at 0 that moves to an anchor at -300 gets 0 + 0 - (-300) = 300, which is the same
    // spot on the screen.
    const engine::Vec2 at = anchored(&preview);
    const engine::Vec2 oldAnchor = anchored(from);
    const engine::Vec2 newAnchor = anchored(&anchor);
    preview.setParent(&anchor, false);
    if (engine::ui::RectTransform* const rect = rectOf(&preview))
        rect->setAnchoredPosition({at.x + oldAnchor.x - newAnchor.x, at.y + oldAnchor.y - newAnchor.y});
}

std::string upper(std::string text) {
    // Letters beyond ASCII are left as they are: their bytes are not letters one by one.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

void UIResShop::OnEnable() {
    close.bind(btnClose.get(), [] { hide(); });
    back.bind(btnBack.get(), [this] { onChange("back"); });
    next.bind(btnNext.get(), [this] { onChange("next"); });
    vehicle.bind(btnVehicle.get(), [] { UIVehicle::show(); });
    // initUI has to come before onChange, which returns early while there is no middle preview to
    // describe.
    initUI();
    onChange("none");
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (engine::ui::Button* const button = btnSelect.get(); button && manager && manager->cfg.playerCfg) {
        button->gameObject().setActive(false);
        select.bind(button, [this] { onSelect(); });
    }
}

void UIResShop::OnDisable() {
    close.unbind();
    back.unbind();
    next.unbind();
    select.unbind();
    vehicle.unbind();
}

// The previews are children of this dialog's anchors, so they are handed back before Close acts on
// the dialog. Closing by calling Close directly would skip that step.
void UIResShop::hide() {
    if (UIResShop* const live = Instance()) live->giveBackPreviews();
    Close();
}

void UIResShop::giveBackPreviews() {
    for (engine::Ref<engine::Transform>* slot : {&owner.back, &owner.current, &owner.next}) {
        if (engine::Transform* const preview = slot->get()) giveBack(*preview);
        // The slot is emptied even when its preview is already gone, so a later initUI sees it as
        // free and fills it again.
        slot->reset();
    }
}

void UIResShop::initUI() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    Pool* const pool = Singleton<Pool>::Ins();
    if (!manager || !manager->cfg.playerCfg || !pool) return;
    const PlayerCfg& players = *manager->cfg.playerCfg;
    const int using_ = manager->getUsingPlayer();
    // Fills one place unless it already holds a preview, so enabling the dialog again does not
    // fetch a second one. The second choice is tried only when the pool gives nothing for the
    // first.
    const auto fill = [&](engine::Ref<engine::Transform>& slot, engine::Transform* anchor, int first,
                          std::optional<int> second) {
        if (!anchor || slot.get()) return;
        for (const std::optional<int> choice : {std::optional<int>(first), second}) {
            if (!choice) continue;
            const std::string name = players.getPlayerBase(*choice).pTemplate + "_ui";
            if (engine::GameObject* const preview = pool->GetMember(anchor->position(), name, true)) {
                slot = &preview->transform();
                placeOn(preview->transform(), *anchor);
                return;
            }
        }
    };
    fill(owner.current, rect.current.get(), using_, std::nullopt);
    // The second choices wrap around a set of three. With character 0 in use, the left place tries
    // -1 and then 2, while the right place tries 1 first; with 2 in use, the right place tries 3
    // and then 0.
    fill(owner.back, rect.back.get(), using_ - 1, using_ + 2);
    fill(owner.next, rect.next.get(), using_ + 1, using_ - 2);
}

// Any other non-empty side, such as "none", skips the turn and only refreshes the labels. A turn
// also needs all three anchors.
void UIResShop::onChange(const std::string& side) {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || side.empty() || !manager->cfg.playerCfg) return;
    engine::Transform* const left = rect.back.get();
    engine::Transform* const middle = rect.current.get();
    engine::Transform* const right = rect.next.get();
    if (side == "back" && left && middle && right) {
        // The outgoing preview is kept in a copy because the next line overwrites its slot.
        // Pressing back shifts the previews one place to the left: A, B, C becomes B, C, A.
        const engine::Ref<engine::Transform> remembered = owner.back;
        owner.back = owner.current;
        owner.current = owner.next;
        owner.next = remembered;
        if (engine::Transform* const p = owner.back.get()) moveTo(*p, *left);
        if (engine::Transform* const p = owner.current.get()) moveTo(*p, *middle);
        // The preview that wraps from one end to the other is placed directly instead of sliding
        // across the middle.
        if (engine::Transform* const p = owner.next.get()) placeOn(*p, *right);
    } else if (side == "next" && left && middle && right) {
        const engine::Ref<engine::Transform> remembered = owner.next;
        owner.next = owner.current;
        owner.current = owner.back;
        owner.back = remembered;
        if (engine::Transform* const p = owner.next.get()) moveTo(*p, *right);
        if (engine::Transform* const p = owner.current.get()) moveTo(*p, *middle);
        if (engine::Transform* const p = owner.back.get()) placeOn(*p, *left);
    }

    engine::ui::Button* const button = btnSelect.get();
    if (!button || !owner.current.get()) return;
    button->gameObject().setActive(true);
    const int using_ = manager->getUsingPlayer();
    const int c = middleCharacter();
    engine::ui::Text* const price = txtPrice.get();
    if (!price) return;
    // Everything is cleared first, since each branch below turns on only what its own case needs.
    shop::setShown(icoPrice.get(), false);
    shop::setShown(icoLock.get(), false);
    shop::setShown(icoSelect.get(), false);
    price->setText("");
    const PlayerBase character = manager->cfg.playerCfg->getPlayerBase(c);
    if (c == using_) {
        button->gameObject().setActive(false);
        shop::setShown(icoSelect.get(), true);
    } else if (manager->isPlayer(c)) {
        shop::setButtonSprite(button, sprBtnSelect);
        shop::setText(txtSelect, kChoose);
    } else {
        price->setText(std::to_string(character.price));
        shop::setShown(icoPrice.get(), true);
        shop::setShown(icoLock.get(), true);
        shop::setButtonSprite(button, sprBtnUnlock);
        shop::setText(txtSelect, kBuy);
    }
    shop::setText(txtName, upper(character.pName));
}

// The index comes from the part of the object name before the first underscore, so "abc_ui" is
// looked up as "abc". A template name must therefore contain no underscore of its own.
int UIResShop::middleCharacter() const {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    const engine::Transform* const preview = owner.current.get();
    if (!manager || !manager->cfg.playerCfg || !preview) return -1;
    const std::string& name = preview->gameObject().name();
    return manager->cfg.playerCfg->getPlayerIndex(name.substr(0, name.find('_')));
}

void UIResShop::onSelect() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    const int c = middleCharacter();
    if (!manager || c < 0) return;
    const saveslot::Together together;  // the price and the character land together
    if (!manager->isPlayer(c)) {
        // The price comes from the catalogue, not from the label. A failed payment leaves before
        // selectPlayer, so nothing changes; an owned character skips payment altogether.
        if (!manager->cfg.playerCfg || !manager->pay(Currency::coin, manager->cfg.playerCfg->getPlayerBase(c).price)) return;
    }
    manager->selectPlayer(c);
    if (engine::ui::Button* const button = btnSelect.get()) button->gameObject().setActive(false);
    // Refreshed after selectPlayer, so that getUsingPlayer already reports the new choice and the
    // selected mark appears.
    onChange("none");
}

void UIResShop::onScroll() {
    const auto step = [this](engine::Transform* preview, bool isMiddle) {
        if (!preview || !preview->parent()) return;
        engine::ui::RectTransform* const rect = rectOf(preview);
        if (!rect) return;
        const engine::Vec2 at = rect->anchoredPosition();
        const float distance = std::hypot(at.x, at.y);
        // Within one step of the anchor the preview snaps onto it, which prevents overshooting and
        // also keeps a distance of 0 out of the division. At a speed of 60, a preview 300 away
        // goes to 240, 180, 120, 60 and then 0.
        const engine::Vec2 moved = distance <= scrollSpeed
                                       ? engine::Vec2{0.0f, 0.0f}
                                       : engine::Vec2{at.x - at.x / distance * scrollSpeed, at.y - at.y / distance * scrollSpeed};
        rect->setAnchoredPosition(moved);
        preview->setLocalScale({0.5f, 0.5f, 0.5f});
        // Side previews keep moving but stay inactive; only the middle one is shown.
        if (!isMiddle) {
            preview->gameObject().setActive(false);
            return;
        }
        // Measured after the step: a middle preview that has just reached 120 is still half size,
        // and at 60 it becomes full size.
        if (std::hypot(moved.x, moved.y) <= kFullSizeWithin) preview->setLocalScale({1.0f, 1.0f, 1.0f});
        preview->gameObject().setActive(true);
    };
    step(owner.back.get(), false);
    step(owner.current.get(), true);
    step(owner.next.get(), false);
}
