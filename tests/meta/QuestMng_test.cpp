/*
 * Checks the daily quest record and the upload of its counts without a server. Each upload goes to
 * a recorder that keeps the form and the reply callback, so a test decides when and how a request
 * is answered. Shown progress is tied to a date, while the amounts waiting for upload are also
 * tied to the account and leave the queue by their own rules. Calling make() again over the same
 * store acts as a restart of the game, and frames() lets the spaced-out requests go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MetaFixture.h"
#include "io/XmlIO.h"
#include "meta/model/QuestMng.h"
#include "engine/core/Random.h"
#include "protocol/Requests.h"

namespace {

// One recorded upload. `answered` is kept and not called, so the request counts as under way until
// the test replies, and `frame` lets the spacing between requests be measured.
struct Sent {
    QuestMng::Form form;
    std::function<void(QuestUploadReply)> answered;
    long frame = 0;
    std::string field(const std::string& name) const {
        // Returns the first match. A field that isn't there gives a readable marker, so the
        // comparison fails with a clear message instead of matching an empty value.
        for (const auto& [key, value] : form)
            if (key == name) return value;
        return "<missing>";
    }
};

// A coroutine that waits for nothing: the `co_return` is what makes it one. Form and callback are
// taken by value so that they live in the coroutine's own frame, and they are moved on into the
// log.
engine::Routine recordPost(std::vector<Sent>* log, long frame, QuestMng::Form form,
                           std::function<void(QuestUploadReply)> answered) {
    log->push_back(Sent{std::move(form), std::move(answered), frame});
    co_return;
}

// The object belongs to the scene, so both pointers here are plain references to it and hold until
// the next make().
struct QuestFixture : MetaFixture {
    std::vector<Sent> sent;
    engine::GameObject* questObject = nullptr;
    QuestMng* quests = nullptr;

    /// A quest manager over `bases` (three small quests unless given), made active now.
    QuestMng& make(std::vector<QuestBase> bases = {{"Chạy", "", 100, 50}, {"Nhảy", "", 3, 20}, {"Lượn", "", 0, 10}}) {
        // The old manager is destroyed and a frame is run before the new one is made, so the two
        // don't work on the same stored record together. The store itself is left alone.
        if (questObject) questObject->destroy();
        frames(1);
        // Created inactive so that the quests, the checksum and the callbacks are in place before
        // activation loads the record.
        questObject = &engine.scene().createObject("quests", nullptr, false);
        quests = &questObject->addComponent<QuestMng>();
        // The default targets are 100, 3 and 0. The last one gives the tests a quest that is done
        // without any progress.
        quests->bases = std::move(bases);
        quests->checksum = "123456789";
        quests->post = [this](QuestMng::Form form, std::function<void(QuestUploadReply)> answered) {
            return recordPost(&sent, engine.time().frameCount(), std::move(form), std::move(answered));
        };
        // The account's token comes from the game manager's record, as the scene wiring hands it.
        quests->signToken = [this] { return manager->getSignToken(); };
        quests->userId = [this] { return manager->getUserId(); };
        questObject->setActive(true);
        return *quests;
    }
};

TEST_F(QuestFixture, TheDayRecordIsKeptOnTheSameDayAndRebuiltOnALaterDate) {
    struct Case {
        const char* what;
        // YearData lists day, month, year, while `now` lists year, month, day. Swapping them would
        // still compile.
        YearData stored;
        bool kept;
    };
    // The last cases need the whole date compared. Asking only whether today's day number is
    // larger would keep the record of the 31st on the 1st, since 1 is not above 31.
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
        // The stored values differ from a fresh record in two places: 7 collected on quest 0 and a
        // taken reward on quest 1. A kept record shows both, and a rebuilt one shows 0 and no
        // reward.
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
    // Quest 0 is still at 0 after this, so quest 2, which is done from the start, doesn't count as
    // a completed quest there.
    q.Collect(1, 2);
    EXPECT_EQ(q.questData.dataBases[1].collected, 2);
    EXPECT_EQ(q.questData.dataBases[0].collected, 0);
    // 2 + 5 = 7 passes the target of 3. The amount isn't cut off at the target, and quest 0 gains
    // one for the completion.
    q.Collect(1, 5);
    EXPECT_EQ(q.questData.dataBases[1].collected, 7) << "the completing step counts whole";
    EXPECT_EQ(q.questData.dataBases[0].collected, 1);
    q.Collect(1, 1);
    EXPECT_EQ(q.questData.dataBases[1].collected, 7) << "a done quest counts no more";
    q.Collect(0, 50);  // a death at x = 50.9
    EXPECT_EQ(q.questData.dataBases[0].collected, 51);
    q.Collect(0, 49);  // completes quest 0 itself: it gains the one for a done quest too
    EXPECT_EQ(q.questData.dataBases[0].collected, 101);
    // All three are done: quest 0 at 101 of 100, quest 1 at 7 of 3, and quest 2 with its target of
    // 0.
    EXPECT_EQ(q.GetDones(), 3);
    // Counts the quests that are done and not yet rewarded, so it falls from 3 to 2 once quest 1
    // is rewarded.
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
    // At 60 frames a second a fifth of a second is 12 frames, so the third request leaves about 24
    // frames after the first and 60 are enough for all of them.
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Quests are numbered from 1 in the request and from 0 in the record.
        EXPECT_EQ(sent[i].field("id"), std::to_string(i + 1));
        EXPECT_EQ(sent[i].field("token"), "tok-1");
        EXPECT_EQ(sent[i].field("checksum"), "123456789");
        ASSERT_EQ(sent[i].form.size(), protocol::questRequestFields.size());
        for (std::size_t f = 0; f < sent[i].form.size(); ++f)
            EXPECT_EQ(sent[i].form[f].first, protocol::questRequestFields[f]) << "fields in their order";
        EXPECT_EQ(sent[i].field("day"), "2026-12-24");
        const std::string request = sent[i].field("request");
        EXPECT_EQ(request.size(), 32u);
        EXPECT_EQ(request.find_first_not_of("0123456789abcdef"), std::string::npos) << request;
    }
    EXPECT_NE(sent[0].field("request"), sent[1].field("request"));
    EXPECT_NE(sent[1].field("request"), sent[2].field("request"));
    EXPECT_EQ(sent[0].field("value"), "40");
    EXPECT_EQ(sent[1].field("value"), "1");
    // A quest with nothing counted is sent too, with the value 0.
    EXPECT_EQ(sent[2].field("value"), "0");
    // One frame of play is allowed, because a wait measured in seconds can end a frame early or
    // late.
    EXPECT_NEAR(sent[1].frame - sent[0].frame, 12, 1);
    EXPECT_NEAR(sent[2].frame - sent[1].frame, 12, 1);
}

TEST_F(QuestFixture, WithoutATokenNothingIsSentAndTheCountsWait) {
    QuestMng& q = make();
    q.Collect(0, 40);
    q.Save();
    frames(60);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(q.pendingOf(0), 40);
}

TEST_F(QuestFixture, OnlyAnAnsweredRequestTakesItsAmountOff) {
    manager->signIn("tok-1", "uid-1");
    QuestMng& q = make();
    q.Collect(0, 40);
    q.Collect(1, 2);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    // The three replies show the difference: without an answer the amount stays at 40, and an
    // accepted one falls to 0.
    sent[0].answered({QuestUploadAnswer::unanswered, ""});
    sent[1].answered({QuestUploadAnswer::accepted, ""});
    sent[2].answered({QuestUploadAnswer::refused, ""});
    EXPECT_EQ(q.pendingOf(0), 40) << "a failed request keeps its amount";
    EXPECT_EQ(q.pendingOf(1), 0);
    q.Collect(0, 5);
    q.Save();
    frames(60);
    // Three requests from the first save and four from the second: quest 0 sends its failed 40 and
    // its new 5 separately, and the other two send one each.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[3].field("value"), "40") << "the failed amount goes again as it was";
    EXPECT_EQ(sent[3].field("request"), sent[0].field("request")) << "with its request id: never counted twice";
    EXPECT_EQ(sent[4].field("value"), "5") << "what was counted since goes in a request of its own";
    EXPECT_NE(sent[4].field("request"), sent[0].field("request"));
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
    // All three requests are still without a reply, so the second save adds none, not even for the
    // 4 counted since.
    EXPECT_EQ(sent.size(), 3u) << "the quests in flight are left out";
    sent[0].answered({QuestUploadAnswer::accepted, ""});
    sent[1].answered({QuestUploadAnswer::accepted, ""});
    sent[2].answered({QuestUploadAnswer::accepted, ""});
    // The reply takes off the 10 that its request carried and not the whole count, so 10 + 4 - 10
    // leaves 4.
    EXPECT_EQ(q.pendingOf(0), 4);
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
    // Without an answer the client can't tell whether the server counted the amount, so it has to
    // be sent again under the same id after the restart.
    sent[0].answered({QuestUploadAnswer::unanswered, ""});
    const std::string request = sent[0].field("request");
    sent.clear();
    QuestMng& again = make();  // a new launch on the same day
    // Progress and waiting amount are loaded from separate records, and both have to come back as
    // 33.
    EXPECT_EQ(again.pendingOf(0), 33);
    EXPECT_EQ(again.questData.dataBases[0].collected, 33);
    again.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].field("value"), "33");
    EXPECT_EQ(sent[0].field("request"), request) << "the request id is stored with the amount";
}

TEST_F(QuestFixture, PendingAmountsBelongToTheAccountAndTheDayTheyWereCountedOn) {
    // An exit is the player's own choice to sign out. An ended session is one the server closed,
    // and the two treat the waiting amounts differently.
    enum class Then { signInAgain, signInAsAnother, exitThenSignIn, endedThenSignInAgain, endedThenSignInAsAnother };
    struct Case {
        const char* what;
        bool countedSignedIn;  // as "uid-1"; otherwise signed out
        Then then;
        bool sent;  // the 7 counted reach the server after the last sign-in
    };
    const Case cases[] = {
        {"counted signed out waits for the first sign-in", false, Then::signInAsAnother, true},
        {"kept for the same account", true, Then::signInAgain, true},
        {"dropped on a sign-in as another user id", true, Then::signInAsAnother, false},
        {"dropped when the player signs out", true, Then::exitThenSignIn, false},
        {"kept over an ended session for the same account", true, Then::endedThenSignInAgain, true},
        {"an ended session's amounts are not another account's", true, Then::endedThenSignInAsAnother, false},
    };
    for (const Case& c : cases) {
        // The cases share one store, so both records are removed and the account is signed out.
        // Otherwise the 7 left by one case would be delivered in the next.
        store->remove(QuestMng::kUploadKey);
        store->remove(QuestMng::kSaveKey);
        manager->signOut();
        sent.clear();
        if (c.countedSignedIn) manager->signIn("tok-1", "uid-1");
        QuestMng& q = make();
        if (c.countedSignedIn) {
            // The server is away: the amount stays.
            q.Collect(1, 7);
            q.Save();
            frames(60);
            for (const Sent& request : sent) request.answered({QuestUploadAnswer::unanswered, ""});
        } else {
            q.Collect(1, 7);
            q.Save();
            frames(60);
        }
        // Clears the failed attempts, so the sum below holds only what is sent after the last
        // sign-in.
        sent.clear();
        const bool another = c.then == Then::signInAsAnother || c.then == Then::endedThenSignInAsAnother;
        // Only an exit tells the quest manager, through signedOut(), and that drops its amounts.
        // An ended session just loses the token in the game manager, so the amounts stay until it
        // is known who signs in next.
        if (c.then == Then::exitThenSignIn) q.signedOut();
        if (c.then == Then::exitThenSignIn || c.then == Then::endedThenSignInAgain || c.then == Then::endedThenSignInAsAnother)
            manager->signOut();
        // This destroys the manager that `q` refers to, so the lines below use `quests`.
        make();  // also across a restart
        manager->signIn(another ? "tok-2" : "tok-3", another ? "uid-2" : "uid-1");
        // Signing in sends the waiting amounts by itself, with no Save(). The user id passed here
        // decides whether they belong to this account.
        quests->signedIn(*manager->getUserId());
        frames(60);
        int delivered = 0;
        // Id "2" is the quest at index 1. The values are added up, so an amount split over several
        // requests or sent twice would show.
        for (const Sent& request : sent)
            if (request.field("id") == "2") delivered += std::stoi(request.field("value"));
        EXPECT_EQ(delivered, c.sent ? 7 : 0) << c.what;
        EXPECT_EQ(quests->pendingOf(1), c.sent ? 7 : 0) << c.what << ": waiting for the answer";
        for (const Sent& request : sent) EXPECT_EQ(request.field("day"), "2026-12-24") << c.what;
    }
}

TEST_F(QuestFixture, AnEndedSessionSignsOutOnceForTheTokenStillStored) {
    std::vector<std::string> told;
    manager->signIn("tok-1", "uid-1");
    QuestMng& q = make();
    // Signs out as well as noting the message. This removes the stored token, which is what keeps
    // a later reply from ending the session again.
    q.sessionEnded = [&](const std::string& message) {
        told.push_back(message);
        manager->signOut();
    };
    q.Collect(1, 3);
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    manager->signIn("tok-2", "uid-1");  // a newer sign-in while the first requests were out
    // This request carried tok-1, while tok-2 is stored by now. Acting on the reply would sign the
    // player out of the newer session.
    sent[0].answered({QuestUploadAnswer::signedOut, "hết hạn"});
    EXPECT_TRUE(told.empty()) << "an answer to an older token changes nothing";
    EXPECT_EQ(manager->getSignToken(), "tok-2");
    // The other two also need replies, because quests still under way would be left out of the
    // next save.
    sent[1].answered({QuestUploadAnswer::unanswered, ""});
    sent[2].answered({QuestUploadAnswer::unanswered, ""});
    q.Save();
    frames(60);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4].field("token"), "tok-2");
    // Both requests carried tok-2. The first reply ends the session, and the second finds no
    // stored token to match, so one message is expected.
    sent[4].answered({QuestUploadAnswer::signedOut, "hết hạn"});
    sent[5].answered({QuestUploadAnswer::signedOut, "hết hạn"});
    ASSERT_EQ(told.size(), 1u) << "the message is shown once";
    EXPECT_EQ(told[0], "hết hạn");
    EXPECT_FALSE(manager->getSignToken());
    EXPECT_EQ(q.pendingOf(1), 3) << "the amount waits for the account";
}

TEST_F(QuestFixture, ARewardIsMarkedOnlyWhenDoneAndNotYetRewarded) {
    QuestMng& q = make();
    const struct {
        int index;
        bool marked;
        const char* what;
    } cases[] = {
        {1, false, "not done"},
        {2, true, "done from the start"},
        {2, false, "already rewarded"},
        {7, false, "beyond the record"},
    };
    // The cases run in order on one manager: the second entry for quest 2 expects a refusal
    // because the first has already marked it.
    for (const auto& c : cases) {
        const bool before = q.isReward(c.index);
        EXPECT_EQ(q.Reward(c.index), c.marked) << c.what;
        // A refused call must not clear an earlier mark. For the repeated quest 2, Reward returns
        // false while isReward stays true.
        EXPECT_EQ(q.isReward(c.index), before || c.marked) << c.what;
    }
    EXPECT_FALSE(q.isReward(1));
}

TEST_F(QuestFixture, AfterMidnightTheOldDayKeepsItsProgressAndUploadsAndTheNewDayStartsFresh) {
    manager->signIn("tok-1", "uid-1");
    now = {2026, 12, 24, 23, 59, 0};
    QuestMng& q = make();
    q.Collect(1, 1);
    // The clock has passed midnight, but turnDay() hasn't been called, so what follows still
    // counts for the 24th. The date changes by that call and not by the clock alone.
    now = {2026, 12, 25, 0, 1, 0};
    q.Collect(0, 123);  // a run begun before midnight dies after it
    q.Collect(1, 1);
    q.Save();
    EXPECT_EQ(XmlIO::GetPrefs<QuestData>(QuestMng::kSaveKey)->yearData.day, 24) << "the run's save is the old day's";
    EXPECT_EQ(XmlIO::GetPrefs<QuestData>(QuestMng::kSaveKey)->dataBases[1].collected, 2);
    // The first call changes the day and says so, and the second finds the date already current.
    EXPECT_TRUE(q.turnDay());
    EXPECT_FALSE(q.turnDay()) << "once a day";
    EXPECT_EQ(q.questData.yearData.day, 25);
    EXPECT_EQ(q.questData.dataBases[1].collected, 0);
    EXPECT_FALSE(q.IsDone(1));
    frames(60);
    // The save came before the turn, but the requests are spaced over later frames. They must
    // carry the day their amounts were counted on and not the day they leave.
    ASSERT_EQ(sent.size(), 3u);
    for (int i : {0, 1}) EXPECT_EQ(sent[i].field("day"), "2026-12-24") << "counted before the turn";
    // The 123 is the amount as reported. Completing quest 0 also adds one to its shown count, and
    // that one isn't part of the upload.
    EXPECT_EQ(sent[0].field("value"), "123");
    EXPECT_EQ(sent[1].field("value"), "2");
    q.Collect(1, 3);
    q.Save();
    frames(60);
    // The record is dated the 25th and so is the clock, so this restart keeps the progress instead
    // of building a new day.
    const QuestMng& restarted = make();  // the next start, the same new day
    EXPECT_EQ(restarted.questData.yearData.day, 25);
    EXPECT_EQ(restarted.questData.dataBases[1].collected, 3) << "progress after the turn is kept";
    EXPECT_TRUE(restarted.IsDone(1));
}

TEST_F(QuestFixture, TheOlderUploadRecordIsReadAsTheStoredDaysAmountsForTheNextSignIn) {
    QuestData stored;
    // The stored day is the 23rd, one day before the fixture's clock. The shown progress is out of
    // date, yet the waiting amounts must still go out under this date.
    stored.yearData = {23, 12, 2026};
    stored.dataBases = {{"Chạy", 7, 100, false}, {"Nhảy", 0, 3, false}, {"Lượn", 0, 0, false}};
    XmlIO::SetPrefs(QuestMng::kSaveKey, stored);
    // The older form is a bare list of amounts by quest position, with no day, account or request
    // id. The day therefore has to come from the quest record stored above.
    store->set(std::string(QuestMng::kUploadKey),
               "<QuestUploadData><pending><int>805</int><int>0</int><int>8</int></pending></QuestUploadData>");
    QuestMng& q = make();
    // 805 is far more than the 7 in the quest record, which shows that the amount is read from the
    // upload record and not worked out from progress.
    EXPECT_EQ(q.pendingOf(0), 805);
    EXPECT_EQ(q.pendingOf(2), 8);
    manager->signIn("tok-1", "uid-1");
    q.signedIn("uid-1");
    frames(60);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].field("value"), "805");
    EXPECT_EQ(sent[0].field("day"), "2026-12-23");
    EXPECT_EQ(sent[2].field("value"), "8");
}

TEST_F(QuestFixture, RequestIdsDoNotRepeatWhenTheGameIsSeeded) {
    manager->signIn("tok-1", "uid-1");
    std::vector<std::string> ids;
    for (int launch = 0; launch < 2; ++launch) {
        // The same seed is set before both launches, so an id drawn from this generator alone
        // would come out the same twice. A server that knows requests by their id could then take
        // the second launch's upload for a repeat.
        engine::Random::seed(5);  // as `--seed 5` does at every launch
        sent.clear();
        make().Save();
        frames(60);
        ASSERT_EQ(sent.size(), 3u);
        ids.push_back(sent[0].field("request"));
    }
    EXPECT_NE(ids[0], ids[1]) << "two launches with one seed still draw new ids";
}

}  // namespace
