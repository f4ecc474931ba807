#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Bhv.h"
#include "engine/routine/Routine.h"
#include "meta/model/QuestBase.h"
#include "meta/model/QuestData.h"

/// How the game server took one quest upload.
enum class QuestUploadAnswer {
    accepted,    ///< "200": the amount reached the server (or had already)
    refused,     ///< "400": the server will never take it (a bad quest, over the cap)
    signedOut,   ///< "401": the token's session has ended; the amount waits for a sign-in
    unanswered,  ///< no connection, a failure, a rate limit, or no readable answer: kept with its request id and sent again with the next save
};

/// The answer to one upload: how it was taken and the server's message.
struct QuestUploadReply {
    QuestUploadAnswer answer = QuestUploadAnswer::unanswered;
    std::string message;
};

/// The day's quests: progress reported by the run, rewards claimed in the quest list, and
/// the upload of what was counted to the game server after every save.
///
/// What was counted and not yet delivered is kept as amounts, each for its account and its
/// day, and only taken off once the server has answered, so a failed request or a closed game
/// loses nothing. An amount under way keeps its request id and is left out of a chain started
/// meanwhile; what is counted meanwhile goes in a later request of its own.
class QuestMng : public Bhv {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;
    /// Posts `form` to the quest endpoint and reports how it was taken; run as a routine of
    /// the quest manager. Set by the scene wiring (the web client); tests give their own.
    using Post = std::function<engine::Routine(Form form, std::function<void(QuestUploadReply)> answered)>;

    /// The sign-in token of the linked account, if any. Set by the scene wiring (the game
    /// manager's account record); without one nothing is uploaded.
    using SignToken = std::function<std::optional<std::string>()>;
    /// The user id of the linked account, if any (the owner of what is counted now).
    using UserId = std::function<std::optional<std::string>()>;
    /// The server ended the session of the stored token: sign out, keeping the amounts, and
    /// tell the player `message`. Set by the scene wiring.
    using SessionEnded = std::function<void(const std::string& message)>;

    static constexpr double kUploadStep = 0.2;  ///< game seconds between two quests' requests
    static constexpr std::string_view kSaveKey = "quest_data";     ///< the day's record
    static constexpr std::string_view kUploadKey = "quest_upload";  ///< the undelivered counts

    std::vector<QuestBase> bases;  ///< the catalogue, in index order
    QuestData questData;
    engine::RoutineHandle questCoroutine;
    /// Counted and not yet delivered (stored under "quest_upload").
    std::vector<QuestAmount> questCache;
    Post post;
    SignToken signToken;
    UserId userId;
    SessionEnded sessionEnded;
    std::string checksum;  ///< the deployment's checksum sent with every request

    void Init();
    void Load();
    void Save();
    void Collect(int index, int amount);
    bool IsDone(int index) const;
    /// Marks quest `index` rewarded and saves, when it is done and not yet rewarded; answers
    /// whether it marked (the claim pays only then).
    bool Reward(int index);
    bool isReward(int index) const;
    int getReward(int index) const;
    std::string GetNote(int index) const;
    QuestDataBase getQuestDataBase(const std::string& quest, int index) const;
    std::string getProgressText(int index) const;
    float getProgressPercent(int index) const;
    int GetDones() const;
    int GetRewards() const;
    int getBases() const { return static_cast<int>(bases.size()); }
    void resetData();
    /// Stores the record and the undelivered counts when they changed, without uploading:
    /// the game's save points (pause, leaving, every few seconds of play) keep quest progress too.
    void keep();

    /// True while a request of quest `index` has not been answered.
    bool isUploading(int index) const;
    /// What quest `index` counted that the server has not taken yet, all days and accounts.
    std::int32_t pendingOf(int index) const;

    /// `uid` signed in: what another account counted is dropped, what was counted signed out
    /// becomes theirs, and everything of theirs is sent.
    void signedIn(const std::string& uid);
    /// The player signed out: what was counted and not yet delivered is dropped.
    void signedOut();
    /// After midnight: stores the old day's record and starts the new day's. Answers whether
    /// the day turned.
    bool turnDay();

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override {}
    void Disable() override;

private:
    /// The user id signed in now; empty when there is none.
    std::string ownerNow() const { return userId ? userId().value_or("") : std::string(); }
    QuestData freshRecord(const YearData& date) const;
    void loadUploads(const YearData& storedDay);
    void saveUploads();
    /// Restarts the upload chain at quest 0.
    void upload();
    engine::Routine uploadChain(int index);
    /// Sends `amount` as one request with `token`; an amount that is not stored is answered
    /// and forgotten.
    void send(const QuestAmount& amount, const std::string& token);
    void onUploadAnswered(const std::string& request, const std::string& token, const QuestUploadReply& reply);

    std::vector<std::pair<std::string, int>> inFlight_;  ///< the requests under way: id and quest
    YearData storedDay_;       ///< the date of the record as read at start
    std::string keptRecord_;   ///< the record's text as last stored
    std::string keptUploads_;  ///< the counts' text as last stored
};
