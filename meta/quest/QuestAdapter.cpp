/*
 * Draws one row of the quest list and handles its claim button. Every frame display() takes the
 * row number from the list item and redraws from QuestMng's record, so a claim shows up without
 * any notification. claim() acts on the index last drawn.
 */
#include "meta/quest/QuestAdapter.h"

#include <string>

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/model/QuestMng.h"
#include "ui/screens/UIGetItem.h"
#include "ui/widgets/ButtonLook.h"

namespace {
constexpr engine::Color kLit{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kHidden{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

void QuestAdapter::Enable() { rewardBinding.bind(btnReward.get(), [this] { claim(); }); }

void QuestAdapter::display() {
    const InfinityItem* const item = infItem.get();
    const QuestMng* const quests = Singleton<QuestMng>::Ins();
    if (!item || !quests) return;
    index = item->Index;
    engine::GameObject* const shown = container.get();
    // Hidden first, so a row whose index lies outside the catalogue stays hidden after the return
    // below.
    if (shown) shown->setActive(false);
    if (index < 0 || index >= quests->getBases()) return;
    if (shown) shown->setActive(true);
    // An empty title makes the lookup go by index.
    const QuestDataBase entry = quests->getQuestDataBase("", index);
    if (engine::ui::Text* const title = txtTitle.get()) title->setText(entry.quest);
    if (engine::ui::Text* const reward = txtReward.get()) reward->setText(std::to_string(quests->getReward(index)));
    if (engine::ui::Text* const progress = txtProgress.get())
        progress->setText(std::to_string(entry.collected) + "/" + std::to_string(entry.purpose));
    const bool done = entry.collected >= entry.purpose;
    const bool claimable = done && !entry.isReward;
    if (engine::ui::Button* const button = btnReward.get()) showInteractable(*button, claimable);
    if (engine::ui::Image* const check = imgDone.get()) check->setColor(done ? kLit : kHidden);
    if (engine::ui::Image* const icon = imgIcon.get()) {
        // A missing or null picture is hidden by a fully transparent colour.
        const bool drawn = static_cast<std::size_t>(index) < sprIcons.size() && sprIcons[static_cast<std::size_t>(index)];
        icon->setSprite(drawn ? sprIcons[static_cast<std::size_t>(index)] : nullptr);
        icon->setColor(drawn ? kLit : kHidden);
    }
}

void QuestAdapter::claim() {
    QuestMng* const quests = Singleton<QuestMng>::Ins();
    GameMng* const manager = Singleton<GameMng>::Ins();
    // Both are needed before marking: without a manager the quest would be recorded as claimed and
    // no coins paid.
    if (!quests || !manager) return;
    // Created before Reward(), which saves the record, so that write and the coins both fall
    // within its lifetime.
    const saveslot::Together together;  // the claim and its coins land together
    if (!quests->Reward(index)) return;  // not done, or already paid
    const int reward = quests->getReward(index);
    manager->collect("coin", reward, true);
    UIGetItem::show();
    if (UIGetItem* const notice = UIGetItem::Instance()) notice->display(nullptr, "coin", reward);
}
