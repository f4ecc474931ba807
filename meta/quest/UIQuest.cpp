/*
 * Fills the quest list from the quest manager when the dialog is enabled. The close button is
 * bound first, so it works even when the list or the manager is absent.
 */
#include "meta/quest/UIQuest.h"

#include "core/Singleton.h"
#include "meta/model/QuestMng.h"

void UIQuest::OnEnable() {
    closeBinding.bind(btnClose.get(), [] { Close(); });
    engine::ui::ScrollList* const list = scroll.get();
    QuestMng* const quests = Singleton<QuestMng>::Ins();
    if (!list || !quests) return;
    list->setup(quests->getBases());
    list->setVerticalNormalizedPosition(1.0f);
}
