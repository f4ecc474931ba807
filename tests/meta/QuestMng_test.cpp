#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MetaFixture.h"
#include "io/XmlIO.h"
#include "meta/model/QuestMng.h"

namespace {

struct Sent {
    QuestMng::Form form;
    std::function<void(QuestUploadAnswer)> answered;
    long frame = 0;
    std::string field(const std::string& name) const {
        for (const auto& [key, value] : form)
            if (key == name) return value;
        return "<missing>";
    }
};

engine::Routine recordPost(std::vector<Sent>* log, long frame, QuestMng::Form form,
                           std::function<void(QuestUploadAnswer)> answered) {
    log->push_back(Sent{std::move(form), std::move(answered), frame});
    co_return;
}

struct QuestFixture : MetaFixture {
    std::vector<Sent> sent;
    engine::GameObject* questObject = nullptr;
    QuestMng* quests = nullptr;

    /// A quest manager over `bases` (three small quests unless given), made active now.
    QuestMng& make(std::vector<QuestBase> bases = {{"Chạy", "", 100, 50}, {"Nhảy", "", 3, 20}, {"Lượn", "", 0, 10}}) {
        if (questObject) questObject->destroy();
        frames(1);
        questObject = &engine.scene().createObject("quests", nullptr, false);
        quests = &questObject->addComponent<QuestMng>();
        quests->bases = std::move(bases);
        quests->checksum = "123456789";
        quests->post = [this](QuestMng::Form form, std::function<void(QuestUploadAnswer)> answered) {
            return recordPost(&sent, engine.time().frameCount(), std::move(form), std::move(answered));
        };
        // The account's token comes from the game manager's record, as the scene wiring hands it.
        quests->signToken = [this] { return manager->getSignToken(); };
        questObject->setActive(true);
        return *quests;
    }
};

TEST_F(QuestFixture, TheDayRecordIsKeptOnTheSameDayAndRebuiltOnALaterDate) {
    struct Case {
        const char* what;
        YearData stored;
        bool kept;
    };
    const Case cases[] = {
        {"same day", {24, 12, 2026}, true},
        {"yesterday", {23, 12, 2026}, false},
        {"the 31st read on the 1st", {31, 11, 2026}, false},
        {"a later month on an earlier day", {1, 1, 2027}, false},
        {"never dated", {0, 0, 0}, false},
    };
    now = {2026, 12, 24, 9, 0, 0};
    for (const Case& c : cases) {
        if (c.stored.day == 31) now = {2026, 12, 1, 9, 0, 0};
        else now = {2026, 12, 24, 9, 0, 0};
        QuestData stored;
        stored.yearData = c.stored;
        stored.dataBases = {{"Chạy", 7, 100, false}, {"Nhảy", 3, 3, true}, {"Lượn", 0, 0, false}};
        XmlIO::SetPrefs(QuestMng::kSaveKey, stored);
        const QuestMng& loaded = make();
        ASSERT_EQ(loaded.questData.dataBases.size(), 3u) << c.what;
        EXPECT_EQ(loaded.questData.dataBases[0].collected, c.kept ? 7 : 0) << c.what;
        EXPECT_EQ(loaded.isReward(1), c.kept) << c.what;
        if (!c.kept) {
            EXPECT_EQ(loaded.questData.yearData.day, now.day) << c.what;
            EXPECT_EQ(loaded.questData.yearData.month, now.month) << c.what;
        }
    }
}

TEST_F(QuestFixture, AFirstLaunchBuildsARecordDatedTodayWithOneFreshEntryPerQuest) {
    const QuestMng& loaded = make();
    ASSERT_EQ(loaded.questData.dataBases.size(), 3u);
    EXPECT_EQ(loaded.questData.dataBases[1].quest, "Nhảy");
    EXPECT_EQ(loaded.questData.dataBases[1].purpose, 3);
    EXPECT_EQ(loaded.questData.yearData.year, 2026);
    EXPECT_EQ(loaded.questData.yearData.day, 24);
    EXPECT_EQ(loaded.getProgressText(0), "0/100");
    EXPECT_EQ(loaded.getProgressText(3), "?\?/?\?");
    EXPECT_TRUE(loaded.IsDone(2)) << "a target of 0 is done from the start";
    EXPECT_FLOAT_EQ(loaded.getProgressPercent(0), 0.0f);
    EXPECT_FLOAT_EQ(loaded.getProgressPercent(2), 1.0f) << "its bar is full, not 0/0";
}

TEST_F(QuestFixture, TheReportThatCompletesAQuestAddsItsAmountAndOneToQuestZero) {
    QuestMng& q = make();
    q.Collect(1, 2);
    EXPECT_EQ(q.questData.dataBases[1].collected, 2);
    EXPECT_EQ(q.questData.dataBases[0].collected, 0);
    q.Collect(1, 5);
    EXPECT_EQ(q.questData.dataBases[1].collected, 7) << "the completing step counts whole";
    EXPECT_EQ(q.questData.dataBases[0].collected, 1);
    q.Collect(1, 1);
    EXPECT_EQ(q.questData.dataBases[1].collected, 7) << "a done quest counts no more";
    q.Collect(0, 50);  // a death at x = 50.9
    EXPECT_EQ(q.questData.dataBases[0].collected, 51);
    q.Collect(0, 49);  // completes quest 0 itself: it gains the one for a done quest too
    EXPECT_EQ(q.questData.dataBases[0].collected, 101);
    EXPECT_EQ(q.GetDones(), 3);
    EXPECT_EQ(q.GetRewards(), 3);
    q.Reward(1);
    EXPECT_TRUE(q.isReward(1));
    EXPECT_EQ(q.GetRewards(), 2);
}

TEST_F(QuestFixture, OneSaveSendsEveryQuestAFifthOfASecondApart) {
    manager->signIn("tok-1", "uid-1");
    QuestMng& q = make();
    q.Collect(0, 40);
    q.Collect(1, 1);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].field("id"), std::to_string(i + 1));
        EXPECT_EQ(sent[i].field("token"), "tok-1");
        EXPECT_EQ(sent[i].field("checksum"), "123456789");
        EXPECT_EQ(sent[i].form.size(), 4u);
    }
    EXPECT_EQ(sent[0].field("value"), "40");
    EXPECT_EQ(sent[1].field("value"), "1");
    EXPECT_EQ(sent[2].field("value"), "0");
    EXPECT_NEAR(sent[1].frame - sent[0].frame, 12, 1);
    EXPECT_NEAR(sent[2].frame - sent[1].frame, 12, 1);
}

TEST_F(QuestFixture, WithoutATokenNothingIsSentAndTheCountsWait) {
    QuestMng& q = make();
    q.Collect(0, 40);
    q.Save();
    frames(60);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(q.questCache[0], 40);
}

TEST_F(QuestFixture, OnlyAnAnsweredRequestTakesItsAmountOff) {
    manager->signIn("tok-1", "uid-1");
    QuestMng& q = make();
    q.Collect(0, 40);
    q.Collect(1, 2);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    sent[0].answered(QuestUploadAnswer::unanswered);
    sent[1].answered(QuestUploadAnswer::accepted);
    sent[2].answered(QuestUploadAnswer::refused);
    EXPECT_EQ(q.questCache[0], 40) << "a failed request keeps its amount";
    EXPECT_EQ(q.questCache[1], 0);
    q.Collect(0, 5);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[3].field("value"), "45") << "the next save carries the whole amount";
}

TEST_F(QuestFixture, ASaveWhileARequestIsUnderWaySendsNothingTwice) {
    manager->signIn("tok-1", "uid-1");
    QuestMng& q = make();
    q.Collect(0, 10);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    q.Collect(0, 4);  // counted while the first request is still out
    q.Save();
    frames(60);
    EXPECT_EQ(sent.size(), 3u) << "the quests in flight are left out";
    sent[0].answered(QuestUploadAnswer::accepted);
    sent[1].answered(QuestUploadAnswer::accepted);
    sent[2].answered(QuestUploadAnswer::accepted);
    EXPECT_EQ(q.questCache[0], 4);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[3].field("value"), "4");
}

TEST_F(QuestFixture, UndeliveredCountsSurviveARestartOfTheGame) {
    manager->signIn("tok-1", "uid-1");
    make().Collect(0, 33);
    quests->Save();
    frames(60);
    ASSERT_FALSE(sent.empty());
    sent[0].answered(QuestUploadAnswer::unanswered);
    sent.clear();
    QuestMng& again = make();  // a new launch on the same day
    EXPECT_EQ(again.questCache[0], 33);
    EXPECT_EQ(again.questData.dataBases[0].collected, 33);
    again.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].field("value"), "33");
}

}  // namespace
