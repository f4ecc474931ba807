// The upload queue: uploads that wait while a transaction runs share the next one, each gets
// its own result, and a failed transaction fails only the upload that made it fail.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/UploadQueue.h"

namespace {

using server::UploadResult;

/// The queue's only partner, faked: it holds its first transaction until the test opens the
/// gate, answers "applied" for an even value and "repeated" for an odd one, and fails every
/// transaction that holds a negative value.
class GatedStore final : public server::Store {
public:
    // Opens the gate for good: nothing sets the flag back, so later transactions pass without
    // waiting.
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    /// Waits until `count` transactions have started.
    void awaitTransactions(const std::size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before the wait, so transactions that started before this call
        // count too.
        changed_.wait(lock, [&] { return batches_.size() >= count; });
    }
    std::vector<std::size_t> batches() {
        const std::lock_guard lock(mutex_);
        return batches_;
    }

    std::vector<UploadResult> addQuestProgressAll(const std::span<const server::QuestUpload> uploads) override {
        std::unique_lock lock(mutex_);
        // Recorded before the wait below, so that awaitTransactions() can see a transaction that
        // is still held at the gate.
        batches_.push_back(uploads.size());
        changed_.notify_all();
        // Waiting releases the mutex, which lets open() and batches() get in while the transaction
        // is held.
        changed_.wait(lock, [&] { return open_; });
        std::vector<UploadResult> results;
        // One negative value throws out of the loop and all results are lost, as when a whole
        // transaction is rolled back. The size recorded above stays.
        for (const server::QuestUpload& upload : uploads) results.push_back(resultOf(upload));
        return results;
    }
    // Does not wait at the gate, and records itself as a transaction of one, so a retry by single
    // uploads shows up in batches() as a row of ones.
    UploadResult addQuestProgress(const server::QuestUpload& upload) override {
        const std::lock_guard lock(mutex_);
        batches_.push_back(1);
        return resultOf(upload);
    }

    // The queue needs only the two upload methods. The rest of the interface throws, so a call to
    // any of them would not go unnoticed as a harmless default.
    std::optional<std::int64_t> createAccount(const server::NewAccount&) override { throw unused(); }
    std::optional<server::StoredAccount> findAccount(std::string_view) override { throw unused(); }
    void addToken(std::int64_t, std::string_view, std::int64_t, std::int64_t, int) override { throw unused(); }
    bool endToken(std::string_view, std::int64_t) override { throw unused(); }
    int endSessions(std::int64_t) override { throw unused(); }
    void banAccount(std::int64_t) override { throw unused(); }
    void deleteAccount(std::int64_t) override { throw unused(); }
    std::vector<server::QuestTotal> questTotals() override { throw unused(); }
    std::optional<std::int64_t> tokenAccount(std::string_view, std::int64_t) override { throw unused(); }
    std::int64_t addRun(const server::NewRun&) override { throw unused(); }
    std::optional<server::QueuedRun> takeRun(std::int64_t, std::int64_t) override { throw unused(); }
    bool finishRun(const server::FinishedRun&) override { throw unused(); }
    std::optional<server::RunState> lastRun(std::int64_t) override { throw unused(); }
    std::vector<server::BoardRow> boardTop(std::string_view, int) override { throw unused(); }
    std::optional<server::BoardPlace> boardPlace(std::string_view, std::int64_t, int) override { throw unused(); }
    std::optional<server::StoredReplay> verifiedReplay(std::int64_t) override { throw unused(); }
    int schemaVersion() override { throw unused(); }
    server::AttemptCounters& counters() override { throw unused(); }

private:
    // Returns the exception for the caller to throw, so the overrides above need no return value
    // of their own.
    static std::logic_error unused() { return std::logic_error("not used by the queue"); }
    // For example, 2 is applied, 5 is repeated and -1 throws, so a test can tell from the value
    // which answer belongs to which upload.
    static UploadResult resultOf(const server::QuestUpload& upload) {
        if (upload.value < 0) throw server::StoreError("refused");
        return upload.value % 2 == 0 ? UploadResult::applied : UploadResult::repeated;
    }

    std::mutex mutex_;
    // Signals two different events, a started transaction and the opened gate, so every waiter is
    // woken and checks its own condition.
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<std::size_t> batches_;
};

/// What each upload was answered, by its token.
class Answers {
public:
    server::UploadQueue::Done forToken(const std::string& token) {
        // The callback keeps a copy of the token but only a pointer to this object, so the Answers
        // must outlive the queue; the tests declare it outside the queue's block. The lock is
        // there because a callback may run on another thread than the test's.
        return [this, token](const UploadResult result, const std::exception_ptr problem) {
            const std::lock_guard lock(mutex_);
            // The result means something only when there is no problem, so the problem is looked
            // at first.
            got_[token] = problem ? "failed" : result == UploadResult::applied ? "applied" : "repeated";
        };
    }
    std::map<std::string, std::string> got() {
        const std::lock_guard lock(mutex_);
        return got_;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> got_;
};

// Quest, day and time are the same for every upload, so only the token and the value tell them
// apart.
server::HeldUpload held(const std::string& token, const std::int64_t value) {
    return {.tokenHash = token, .now = 1, .quest = 1, .day = "2027-01-15", .value = value, .request = {}};
}

/// Queues an upload "first" and waits until its transaction is held at the store's gate.
void holdAFirstTransaction(server::UploadQueue& queue, GatedStore& store, Answers& answers) {
    queue.add(held("first", 2), answers.forToken("first"));
    // Without this wait, uploads added next could join the first transaction, and the expected
    // sizes would depend on timing.
    store.awaitTransactions(1);
}

TEST(UploadQueue, UploadsThatWaitWhileATransactionRunsShareTheNextAndEachGetsItsOwnResult) {
    GatedStore store;
    Answers answers;
    {
        server::UploadQueue queue(store, 1);
        holdAFirstTransaction(queue, store, answers);
        // Sent in the reverse of the order the queue sorts them in: each answer stays its own.
        for (const auto& [token, value] : {std::pair{"t5", 5}, {"t4", 4}, {"t3", 3}, {"t2", 2}, {"t1", 1}})
            queue.add(held(token, value), answers.forToken(token));
        // Must come before the block ends: the queue finishes its waiting uploads as it is
        // destroyed, and with the gate shut that would not end.
        store.open();
    }  // the queue applies what waits before it goes
    // "first" went alone, and the five that waited behind it shared one transaction. The even
    // values 2 and 4 are applied, the odd ones repeated, each under its own token.
    EXPECT_EQ(store.batches(), (std::vector<std::size_t>{1, 5}));
    EXPECT_EQ(answers.got(), (std::map<std::string, std::string>{{"first", "applied"},
                                                                  {"t1", "repeated"},
                                                                  {"t2", "applied"},
                                                                  {"t3", "repeated"},
                                                                  {"t4", "applied"},
                                                                  {"t5", "repeated"}}));
}

TEST(UploadQueue, AFailedTransactionIsTriedAgainOneUploadAtATimeSoOnlyTheBadOneFails) {
    GatedStore store;
    Answers answers;
    {
        server::UploadQueue queue(store, 1);
        holdAFirstTransaction(queue, store, answers);
        queue.add(held("good", 2), answers.forToken("good"));
        // Placed between two good uploads, so both the one before it and the one after it have to
        // survive the failure.
        queue.add(held("bad", -1), answers.forToken("bad"));
        queue.add(held("other", 3), answers.forToken("other"));
        store.open();
    }
    // The first alone, then the three together, which fails on -1, then each of the three by
    // itself. In that last round only "bad" fails again, while 2 is applied and 3 is repeated.
    EXPECT_EQ(store.batches(), (std::vector<std::size_t>{1, 3, 1, 1, 1}));
    EXPECT_EQ(answers.got(), (std::map<std::string, std::string>{
                                 {"first", "applied"}, {"good", "applied"}, {"bad", "failed"}, {"other", "repeated"}}));
}

TEST(UploadQueue, ALoneUploadThatFailsIsAnsweredWithTheFailure) {
    GatedStore store;
    // Nothing has to be held back here, so the gate is open before the queue exists.
    store.open();
    Answers answers;
    {
        server::UploadQueue queue(store, 2);
        queue.add(held("bad", -1), answers.forToken("bad"));
    }
    // A single entry shows that a transaction of one is not tried again: its failure can belong
    // only to that upload.
    EXPECT_EQ(store.batches(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(answers.got(), (std::map<std::string, std::string>{{"bad", "failed"}}));
}

}  // namespace
