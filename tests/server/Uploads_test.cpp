// Quest uploads with a request id are counted once, on the player's day when it is near the server's.
#include "ServerTest.h"

#include <thread>

#include "server/Requests.h"

namespace {

using Uploads = ServerTest;
RUN_ON_EVERY_BACKEND(Uploads);

// Scans every stored total and returns the first that matches account, quest and day. With no
// match it gives 0, so a day nothing was booked on can be compared like any other.
long long totalOf(server::Store& store, const std::string& uid, const int quest, const std::string& day) {
    for (const server::QuestTotal& total : store.questTotals())
        if (total.uid == uid && total.quest == quest && total.day == day) return total.total;
    return 0;
}

// Sends quest 2's amount of 40 under one request id again and again, then varies the id and the
// account to show that the two together identify an upload.
TEST_P(Uploads, AResentUploadIsAnsweredAndCountedOnce) {
    TestServer& server = start();
    const Got player = server.registerAccount("player01", "secret01", "p@example.vn");
    const std::string today = server::Requests::utcDay(server.now());
    const std::string id = "Zq3_x-81mNpL0aQe";
    for (int i = 0; i < 3; ++i) {
        const Got got = server.upload(player.token(), "2", "40", id, today);
        EXPECT_EQ(got.httpStatus, 200);
        EXPECT_EQ(got.status(), "200");
        EXPECT_EQ(got.message(), server::messages::questSaved);
    }
    // Resent from another session of the account and a day later: still the one upload.
    const Got tablet = server.login("player01", "secret01");
    // `today` now names the server's yesterday, which is still near enough to be booked on. A
    // resend counted again would therefore raise this same total to 80.
    server.advance(24 * 60 * 60);
    EXPECT_EQ(server.upload(tablet.token(), "2", "40", id, today).status(), "200");
    EXPECT_EQ(totalOf(server.store(), player.uid(), 2, today), 40);
    // A new id is a new amount; so is the same id from another account.
    EXPECT_EQ(server.upload(player.token(), "2", "1", id + "2", today).status(), "200");
    const Got other = server.registerAccount("player02", "secret01", "q@example.vn");
    EXPECT_EQ(server.upload(other.token(), "2", "5", id, today).status(), "200");
    // 40 from the first upload plus 1 under the new id; the other account's 5 stays in its own
    // total.
    EXPECT_EQ(totalOf(server.store(), player.uid(), 2, today), 41);
    EXPECT_EQ(totalOf(server.store(), other.uid(), 2, today), 5);
    // The ids are kept two days.
    server.advance(24 * 60 * 60 - 1);
    EXPECT_EQ(server.upload(player.token(), "2", "40", id, today).status(), "200");
    EXPECT_EQ(totalOf(server.store(), player.uid(), 2, today), 41);
}

// Sixteen threads race with one request id. Every one must be answered as a success, yet the total
// must be 9 and not 16 * 9 = 144.
TEST_P(Uploads, TheSameUploadSentManyTimesAtOnceCountsOnce) {
    TestServer& server = start();
    const Got player = server.registerAccount("player01", "secret01", "p@example.vn");
    const std::string today = server::Requests::utcDay(server.now());
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never reallocates under them; no lock is needed.
    std::vector<std::string> statuses(16);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] { statuses[i] = server.upload(player.token(), "3", "9", "same-upload-0000001", today).status(); });
    // All threads must be joined before the statuses are read, and before the vector of threads is
    // destroyed, since destroying a joinable thread ends the program.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& status : statuses) EXPECT_EQ(status, "200");
    EXPECT_EQ(totalOf(server.store(), player.uid(), 3, today), 9);
}

TEST_P(Uploads, TheAmountIsBookedOnThePlayersDayWithinADayOfTheServers) {
    TestServer& server = start();  // its clock is on 2027-01-15, 08:00 UTC
    ASSERT_EQ(server::Requests::utcDay(server.now()), "2027-01-15");
    const Got player = server.registerAccount("player01", "secret01", "p@example.vn");
    struct Case {
        const char* day;
        const char* bookedOn;
    };
    // A day either side of the 15th is kept; two days off or further falls back to the server's
    // day. 2026-01-15 differs in the year alone.
    const Case cases[] = {
        {"2027-01-15", "2027-01-15"}, {"2027-01-14", "2027-01-14"}, {"2027-01-16", "2027-01-16"},
        {"2027-01-13", "2027-01-15"}, {"2027-01-17", "2027-01-15"}, {"2026-01-15", "2027-01-15"},
        {"2999-12-31", "2027-01-15"},
    };
    int request = 0;
    for (const Case& c : cases) {
        // Gives ids ending in 101 to 107. A repeated id would be taken for a resend and add
        // nothing.
        const std::string id = "booked-on-day-" + std::to_string(100 + ++request);
        // Five of the cases land on the 15th, whose total climbs from 3 to 15, so each case checks
        // the growth and not the total itself.
        const long long before = totalOf(server.store(), player.uid(), 1, c.bookedOn);
        ASSERT_EQ(server.upload(player.token(), "1", "3", id, c.day).status(), "200") << c.day;
        EXPECT_EQ(totalOf(server.store(), player.uid(), 1, c.bookedOn), before + 3) << c.day;
    }
    // The older four-field upload goes on the server's day, with no repeat check.
    EXPECT_EQ(server.quest(player.token(), "4", "2").status(), "200");
    EXPECT_EQ(server.quest(player.token(), "4", "2").status(), "200");
    EXPECT_EQ(totalOf(server.store(), player.uid(), 4, "2027-01-15"), 4);
}

}  // namespace
