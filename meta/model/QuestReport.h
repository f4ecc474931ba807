#pragma once

#include "core/Singleton.h"
#include "meta/model/QuestMng.h"

/// What each quest index counts; the catalogue lists its quests in this order.
enum class QuestKind : int { distance = 0, jumps = 1, glides = 2, rushes = 3, crabs = 4, sellers = 5 };

/// Counts `amount` for the quest of `kind`, when there is a quest manager.
inline void reportQuest(QuestKind kind, int amount = 1) {
    if (QuestMng* const quests = Singleton<QuestMng>::Ins()) quests->Collect(static_cast<int>(kind), amount);
}

/// Stores the day's quests and sends what they counted.
inline void saveQuests() {
    if (QuestMng* const quests = Singleton<QuestMng>::Ins()) quests->Save();
}

/// Keeps the day's quests at a save point, without sending anything.
inline void keepQuests() {
    if (QuestMng* const quests = Singleton<QuestMng>::Ins()) quests->keep();
}

/// After midnight, starts the new day's quests (the old day's progress stays stored and owed).
inline void turnQuestDay() {
    if (QuestMng* const quests = Singleton<QuestMng>::Ins()) quests->turnDay();
}
