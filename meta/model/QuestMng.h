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
    accepted,    ///< "200": the amount reached the server
    refused,     ///< "400": the server will never take it (expired token, over the cap)
    unanswered,  ///< no connection, a time-out, or no readable answer: try again later
};

/// The day's quests: progress reported by the run, rewards claimed in the quest list, and
/// the upload of what was counted to the game server after every save.
///
/// What was counted and not yet delivered is kept per quest in its own slot and only taken
/// off once the server has answered, so a failed request or a closed game loses nothing, and
/// a quest whose request is still under way is left out of a chain started meanwhile, so no
/// amount is sent twice.
class QuestMng : public Bhv {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;
    /// Posts `form` to the quest endpoint and reports how it was taken; run as a routine of
    /// the quest manager. Set by the scene wiring (the web client); tests give their own.
    using Post = std::function<engine::Routine(Form form, std::function<void(QuestUploadAnswer)> answered)>;

    /// The sign-in token of the linked account, if any. Set by the scene wiring (the game
    /// manager's account record); without one nothing is uploaded.
    using SignToken = std::function<std::optional<std::string>()>;

    static constexpr double kUploadStep = 0.2;  ///< game seconds between two quests' requests
    static constexpr std::string_view kSaveKey = "quest_data";     ///< the day's record
    static constexpr std::string_view kUploadKey = "quest_upload";  ///< the undelivered counts

    std::vector<QuestBase> bases;  ///< the catalogue, in index order
    QuestData questData;
    engine::RoutineHandle questCoroutine;
    /// Counted and not yet delivered, per quest (stored under "quest_upload").
    std::vector<std::int32_t> questCache;
    Post post;
    SignToken signToken;
    std::string checksum;  ///< the deployment's checksum sent with every request

    void Init();
    void Load();
    void Save();
    void Collect(int index, int amount);
    bool IsDone(int index) const;
    void Reward(int index);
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

    /// True while quest `index`'s request has not been answered.
    bool isUploading(int index) const;

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override {}
    void Disable() override;

private:
    QuestData freshRecord(const YearData& date) const;
    void loadUploads();
    void saveUploads();
    engine::Routine uploadChain(int index);
    void onUploadAnswered(int index, std::int32_t carried, QuestUploadAnswer answer);

    std::vector<bool> inFlight_;
    std::string keptRecord_;   ///< the record's text as last stored
    std::string keptUploads_;  ///< the counts' text as last stored
};
