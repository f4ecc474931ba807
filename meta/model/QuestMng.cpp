/*
 * Counts daily quest progress, marks each claim once and delivers the counts to a server, with
 * retries. Init reads the day's record and the undelivered amounts; Collect then adds to both, the
 * record driving what the player sees and questCache holding what is still owed. Save stores both,
 * notifies listeners and starts uploadChain, which walks the quests one link at a time and hands
 * each amount to send; onUploadAnswered takes an amount off only on a final answer. The catalogue
 * in bases must be filled before Init, because records are built from it and stored amounts are
 * checked against it.
 */
#include "meta/model/QuestMng.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "core/Eventon.h"
#include "engine/platform/LocalTime.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"
#include "meta/model/RequestId.h"
#include "protocol/Requests.h"

namespace {

YearData today() {
    const engine::DateTime now = engine::LocalTime::now();
    return YearData{now.day, now.month, now.year};
}

/// The stored record is kept while today is on or before its date, field by field.
bool isSameDayOrEarlier(const YearData& today, const YearData& stored) {
    // A later date exceeds the stored one in at least one field, so it fails here: 1 February
    // against 31 January fails on the month although its day is smaller. An undated record, all 0,
    // fails on the year.
    return today.year <= stored.year && today.month <= stored.month && today.day <= stored.day;
}

/// YYYY-MM-DD, as uploads carry it.
std::string dayText(const YearData& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // Adding in 64 bits keeps the sum from overflowing before the clamp: 2147483647 + 1 gives
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void QuestMng::Enable() { Init(); }

// Requests under way end with this behaviour, unanswered: their amounts wait for a later save.
void QuestMng::Disable() { inFlight_.clear(); }

void QuestMng::Init() {
    // Load() goes first because it sets storedDay_. The lists are cleared because this runs on
    // every Enable and loadUploads() only appends.
    Load();
    questCache.clear();
    inFlight_.clear();
    // With an empty catalogue every stored amount would be filtered out. The cache then stays
    // empty and equals keptUploads_, so saveUploads() does not write over what is stored.
    if (!bases.empty()) loadUploads(storedDay_);
    keptUploads_ = toXml(QuestUploadData{{}, questCache});  // written again once it changes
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
    // The date is taken before the record may be replaced below, since older-form uploads are
    // dated with it. A missing record has year 0, so today is used instead.
    storedDay_ = record.yearData.year > 0 ? record.yearData : now;
    if (!isSameDayOrEarlier(now, record.yearData)) record = freshRecord(now);
    questData = std::move(record);
}

void QuestMng::loadUploads(const YearData& storedDay) {
    std::optional<QuestUploadData> stored = saveslot::load<QuestUploadData>(kUploadKey);
    if (!stored) return;
    for (QuestAmount& amount : stored->amounts) {
        if (amount.value < 0)
            saveslot::warnReplaced(kUploadKey, "quest " + std::to_string(amount.quest + 1) + " pending " +
                                                   std::to_string(amount.value) + " read as 0");
        // Amounts for a quest the catalogue lacks, and those of 0 or less, are left out here and
        // vanish from the store at the next write.
        if (amount.quest >= 0 && amount.quest < getBases() && amount.value > 0) questCache.push_back(std::move(amount));
    }
    // The older form knew neither day nor account: its amounts are taken as counted on the
    // stored record's day, for the account signed in now (none: the next sign-in).
    const std::string owner = ownerNow();
    for (std::size_t i = 0; i < stored->pending.size() && i < bases.size(); ++i) {
        if (stored->pending[i] < 0)
            saveslot::warnReplaced(kUploadKey, "quest " + std::to_string(i + 1) + " pending " +
                                                   std::to_string(stored->pending[i]) + " read as 0");
        if (stored->pending[i] > 0)
            questCache.push_back(QuestAmount{static_cast<std::int32_t>(i), stored->pending[i], dayText(storedDay), owner, {}});
    }
}

void QuestMng::saveUploads() {
    // The older-form list is written empty, so amounts converted by loadUploads() are not read a
    // second time beside their new form.
    const QuestUploadData uploads{{}, questCache};
    std::string text = toXml(uploads);
    if (text == keptUploads_) return;
    keptUploads_ = std::move(text);
    XmlIO::SetPrefs(kUploadKey, uploads);
}

void QuestMng::keep() {
    if (std::string record = toXml(questData); record != keptRecord_) {
        keptRecord_ = std::move(record);
        XmlIO::SetPrefs(kSaveKey, questData);
    }
    saveUploads();
}

void QuestMng::Save() {
    // Unlike keep(), this writes the record even when unchanged; updating keptRecord_ lets the
    // next keep() skip it. Record and amounts are stored before listeners run and the upload
    // starts.
    keptRecord_ = toXml(questData);
    XmlIO::SetPrefs(kSaveKey, questData);
    saveUploads();
    Eventon<QuestData*>::Trigger(&questData);
    upload();
}

void QuestMng::upload() {
    // Only the chain is stopped; requests already posted run as routines of their own. A save
    // during a chain starts again at quest 0.
    if (questCoroutine) stopRoutine(questCoroutine);
    questCoroutine = startRoutine(uploadChain(0));
}

void QuestMng::Collect(int index, int amount) {
    // The check precedes the addition, so a finished quest counts nothing more, yet the last step
    // may overshoot: 9 of 10 plus 5 gives 14.
    if (index < 0 || static_cast<std::size_t>(index) >= questData.dataBases.size() || IsDone(index)) return;
    QuestDataBase& entry = questData.dataBases[static_cast<std::size_t>(index)];
    entry.collected = saturatingAdd(entry.collected, amount);
    if (index < getBases() && amount != 0) {
        // Counted for the record's day (a run that crosses midnight keeps the day it began on)
        // and the account signed in now; an amount already sent is never added to.
        const std::string day = dayText(questData.yearData);
        const std::string owner = ownerNow();
        // Example: 3 were sent and 2 more are counted before the answer. The 3 already have a
        // request id, so the 2 become a separate amount.
        const auto open = std::find_if(questCache.begin(), questCache.end(), [&](const QuestAmount& waiting) {
            return waiting.quest == index && waiting.request.empty() && waiting.day == day && waiting.owner == owner;
        });
        if (open != questCache.end())
            open->value = saturatingAdd(open->value, amount);
        else
            questCache.push_back(QuestAmount{index, amount, day, owner, {}});
    }
    // Reached at most once per quest and record, as done quests return at the top. Entry 0 gains 1
    // for the finished quest in the record only; no amount is queued for it.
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

bool QuestMng::Reward(int index) {
    // IsDone() rejects indexes outside the record, so the access below is in range. The mark is
    // set and saved before the caller learns that it may pay, and a second call answers false.
    if (bases.empty() || !IsDone(index) || isReward(index)) return false;
    questData.dataBases[static_cast<std::size_t>(index)].isReward = true;
    Save();
    return true;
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
    // Searching from the back makes the last of several equal titles win; index plays no part once
    // a title is given. No match gives a default entry of 0/0.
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
    // Can exceed 1 after an overshoot: 14 of 10 gives 1.4.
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
    return std::any_of(inFlight_.begin(), inFlight_.end(), [index](const auto& sent) { return sent.second == index; });
}

std::int32_t QuestMng::pendingOf(int index) const {
    std::int32_t total = 0;
    for (const QuestAmount& amount : questCache)
        if (amount.quest == index) total = saturatingAdd(total, amount.value);
    return total;
}

void QuestMng::signedIn(const std::string& uid) {
    if (uid.empty()) return;
    std::erase_if(questCache, [&uid](const QuestAmount& amount) { return !amount.owner.empty() && amount.owner != uid; });
    for (QuestAmount& amount : questCache)
        if (amount.owner.empty()) amount.owner = uid;
    saveUploads();
    if (gameObject().activeInHierarchy()) upload();
}

void QuestMng::signedOut() {
    questCache.clear();
    saveUploads();
}

bool QuestMng::turnDay() {
    const YearData now = today();
    if (isSameDayOrEarlier(now, questData.yearData)) return false;
    // Both records share one key, so the second keep() replaces the first. Owed amounts carry
    // their own day in questCache and outlive the change.
    keep();  // the old day's progress, as it ended
    questData = freshRecord(now);
    keep();
    return true;
}

engine::Routine QuestMng::uploadChain(int index) {
    if (!gameObject().activeInHierarchy() || !post || !signToken || index >= getBases()) co_return;
    co_await engine::Wait(kUploadStep);
    const std::optional<std::string> token = signToken();
    if (!token) co_return;  // the amounts wait for a save that finds a token
    // A quest with a request under way waits for its answer: what it counted meanwhile goes
    // with a later save.
    if (!isUploading(index)) {
        const std::string owner = ownerNow();
        std::vector<QuestAmount> due;
        for (QuestAmount& amount : questCache) {
            if (amount.quest != index || (!amount.owner.empty() && amount.owner != owner)) continue;
            amount.owner = owner;
            if (amount.request.empty()) amount.request = newRequestId();
            // These are copies, because an answer may arrive while the sending loop runs and erase
            // from questCache.
            due.push_back(amount);
        }
        // Every quest is sent on each save, with 0 when nothing waits for it.
        if (due.empty()) due.push_back(QuestAmount{index, 0, dayText(questData.yearData), owner, newRequestId()});
        saveUploads();  // a request id is stored before it goes out
        for (const QuestAmount& amount : due) send(amount, *token);
    }
    // By now questCoroutine names this link; replacing it with the next one lets upload() stop
    // whichever link is current. The chain ends at the first index past the catalogue.
    if (questCoroutine) stopRoutine(questCoroutine);
    questCoroutine = startRoutine(uploadChain(index + 1));
}

void QuestMng::send(const QuestAmount& amount, const std::string& token) {
    // Listed before posting, since post may answer during the call and onUploadAnswered() must
    // find the entry to remove.
    inFlight_.emplace_back(amount.request, amount.quest);
    // The order must match protocol::questRequestFields. Quests go out numbered from 1, so index 0
    // is sent as 1.
    const std::array<std::string, protocol::questRequestFields.size()> values{
        token, std::to_string(amount.quest + 1), std::to_string(amount.value), checksum, amount.request, amount.day};
    Form form;
    for (std::size_t i = 0; i < values.size(); ++i) form.emplace_back(protocol::questRequestFields[i], values[i]);
    // The id and token are captured by value because amount belongs to the chain's local list,
    // which is gone when a later answer arrives.
    startRoutine(post(std::move(form), [this, request = amount.request, token](const QuestUploadReply& reply) {
        onUploadAnswered(request, token, reply);
    }));
}

void QuestMng::onUploadAnswered(const std::string& request, const std::string& token, const QuestUploadReply& reply) {
    std::erase_if(inFlight_, [&request](const auto& sent) { return sent.first == request; });
    switch (reply.answer) {
        case QuestUploadAnswer::accepted:
        case QuestUploadAnswer::refused:
            // Delivered, or refused for good: either way this amount is no longer owed.
            std::erase_if(questCache, [&request](const QuestAmount& amount) { return amount.request == request; });
            saveUploads();
            return;
        case QuestUploadAnswer::signedOut:
            // Only the answer to the token still stored ends the session; the amount waits.
            if (signToken && signToken() == token && sessionEnded) sessionEnded(reply.message);
            return;
        case QuestUploadAnswer::unanswered: return;  // kept, with its request id, for the next save
    }
}
