#include "meta/model/QuestMng.h"

#include <algorithm>
#include <limits>

#include "core/Eventon.h"
#include "engine/platform/LocalTime.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"

namespace {

YearData today() {
    const engine::DateTime now = engine::LocalTime::now();
    return YearData{now.day, now.month, now.year};
}

/// The stored record is kept while today is on or before its date, field by field.
bool isSameDayOrEarlier(const YearData& today, const YearData& stored) {
    return today.year <= stored.year && today.month <= stored.month && today.day <= stored.day;
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void QuestMng::Enable() { Init(); }

// Requests under way end with this behaviour, unanswered: their amounts wait for a later save.
void QuestMng::Disable() { std::fill(inFlight_.begin(), inFlight_.end(), false); }

void QuestMng::Init() {
    Load();
    if (!bases.empty()) {
        questCache.assign(bases.size(), 0);
        inFlight_.assign(bases.size(), false);
        loadUploads();
    }
}

QuestData QuestMng::freshRecord(const YearData& date) const {
    QuestData record;
    record.yearData = date;
    for (const QuestBase& base : bases) record.dataBases.push_back(QuestDataBase{base.quest, 0, base.purpose, false});
    return record;
}

void QuestMng::Load() {
    std::optional<QuestData> stored = saveslot::load<QuestData>(kSaveKey);
    QuestData record = stored ? std::move(*stored) : freshRecord(YearData{});
    const YearData now = today();
    if (!isSameDayOrEarlier(now, record.yearData)) record = freshRecord(now);
    questData = std::move(record);
}

void QuestMng::loadUploads() {
    const std::optional<QuestUploadData> stored = saveslot::load<QuestUploadData>(kUploadKey);
    if (!stored) return;
    const std::size_t count = std::min(stored->pending.size(), questCache.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (stored->pending[i] < 0)
            saveslot::warnReplaced(kUploadKey, "quest " + std::to_string(i + 1) + " pending " +
                                                   std::to_string(stored->pending[i]) + " read as 0");
        questCache[i] = std::max(0, stored->pending[i]);
    }
}

void QuestMng::saveUploads() {
    if (questCache.empty()) return;
    const QuestUploadData uploads{questCache};
    keptUploads_ = toXml(uploads);
    XmlIO::SetPrefs(kUploadKey, uploads);
}

void QuestMng::keep() {
    if (std::string record = toXml(questData); record != keptRecord_) {
        keptRecord_ = std::move(record);
        XmlIO::SetPrefs(kSaveKey, questData);
    }
    if (!questCache.empty() && toXml(QuestUploadData{questCache}) != keptUploads_) saveUploads();
}

void QuestMng::Save() {
    keptRecord_ = toXml(questData);
    XmlIO::SetPrefs(kSaveKey, questData);
    saveUploads();
    Eventon<QuestData*>::Trigger(&questData);
    if (questCoroutine) stopRoutine(questCoroutine);
    questCoroutine = startRoutine(uploadChain(0));
}

void QuestMng::Collect(int index, int amount) {
    if (index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size() || IsDone(index)) return;
    QuestDataBase& entry = questData.dataBases[static_cast<std::size_t>(index)];
    entry.collected = saturatingAdd(entry.collected, amount);
    if (static_cast<std::size_t>(index) < questCache.size())
        questCache[static_cast<std::size_t>(index)] = saturatingAdd(questCache[static_cast<std::size_t>(index)], amount);
    if (IsDone(index)) {
        QuestDataBase& first = questData.dataBases.front();
        first.collected = saturatingAdd(first.collected, 1);
    }
}

bool QuestMng::IsDone(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size()) return false;
    const QuestDataBase& entry = questData.dataBases[static_cast<std::size_t>(index)];
    return entry.collected >= entry.purpose;
}

void QuestMng::Reward(int index) {
    if (bases.empty() || index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size()) return;
    questData.dataBases[static_cast<std::size_t>(index)].isReward = true;
    Save();
}

bool QuestMng::isReward(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < questData.dataBases.size() &&
           questData.dataBases[static_cast<std::size_t>(index)].isReward;
}

int QuestMng::getReward(int index) const {
    if (index < 0 || index >= getBases()) return 0;
    return bases[static_cast<std::size_t>(index)].reward;
}

std::string QuestMng::GetNote(int index) const {
    if (index < 0 || index >= getBases()) return {};
    return bases[static_cast<std::size_t>(index)].note;
}

QuestDataBase QuestMng::getQuestDataBase(const std::string& quest, int index) const {
    const std::vector<QuestDataBase>& entries = questData.dataBases;
    if (entries.empty()) return {};
    if (quest.empty()) {
        if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return {};
        return entries[static_cast<std::size_t>(index)];
    }
    const auto last = std::find_if(entries.rbegin(), entries.rend(), [&quest](const QuestDataBase& entry) {
        return !entry.quest.empty() && entry.quest == quest;
    });
    return last == entries.rend() ? QuestDataBase{} : *last;
}

std::string QuestMng::getProgressText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size()) return "?\?/?\?";
    const QuestDataBase& entry = questData.dataBases[static_cast<std::size_t>(index)];
    return std::to_string(entry.collected) + "/" + std::to_string(entry.purpose);
}

float QuestMng::getProgressPercent(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size()) return 0.0f;
    const QuestDataBase& entry = questData.dataBases[static_cast<std::size_t>(index)];
    // A target of 0 is done from the start: its bar is full, not 0/0.
    if (entry.purpose <= 0) return 1.0f;
    return static_cast<float>(entry.collected) / static_cast<float>(entry.purpose);
}

int QuestMng::GetDones() const {
    int dones = 0;
    for (int i = 0; i < getBases(); ++i)
        if (IsDone(i)) ++dones;
    return dones;
}

int QuestMng::GetRewards() const {
    int waiting = 0;
    for (int i = 0; i < getBases(); ++i)
        if (IsDone(i) && !isReward(i)) ++waiting;
    return waiting;
}

void QuestMng::resetData() {
    Load();
    if (engine::SettingsStore* const store = engine::SettingsStore::current(); store && store->has(kSaveKey))
        store->remove(kSaveKey);
}

bool QuestMng::isUploading(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < inFlight_.size() && inFlight_[static_cast<std::size_t>(index)];
}

engine::Routine QuestMng::uploadChain(int index) {
    if (!gameObject().activeInHierarchy() || !post || !signToken || index >= getBases()) co_return;
    co_await engine::Wait(kUploadStep);
    const std::optional<std::string> token = signToken();
    if (!token) co_return;  // the counters wait for a save that finds a token
    const auto slot = static_cast<std::size_t>(index);
    if (!inFlight_[slot]) {
        const std::int32_t carried = questCache[slot];
        inFlight_[slot] = true;
        Form form{{"token", *token},
                  {"id", std::to_string(index + 1)},
                  {"value", std::to_string(carried)},
                  {"checksum", checksum}};
        startRoutine(post(std::move(form), [this, index, carried](QuestUploadAnswer answer) {
            onUploadAnswered(index, carried, answer);
        }));
    }
    if (questCoroutine) stopRoutine(questCoroutine);
    questCoroutine = startRoutine(uploadChain(index + 1));
}

void QuestMng::onUploadAnswered(int index, std::int32_t carried, QuestUploadAnswer answer) {
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= questCache.size()) return;
    inFlight_[slot] = false;
    if (answer == QuestUploadAnswer::unanswered) return;  // kept for the next save
    // Delivered, or refused for good: either way this amount is no longer owed.
    questCache[slot] = std::max(0, questCache[slot] - carried);
    saveUploads();
}
