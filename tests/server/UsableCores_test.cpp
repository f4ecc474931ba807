// The cores a cgroup quota allows, and that the process never counts fewer than one.
#include <gtest/gtest.h>

#include "server/UsableCores.h"

namespace {

TEST(UsableCores, QuotaTextsGiveWholeCoresRoundedUp) {
    const struct {
        const char* text;
        std::optional<unsigned> cores;
    } cases[] = {
        {"200000 100000\n", 2U}, {"150000 100000", 2U}, {"50000 100000\n", 1U}, {"1 100000", 1U},
        {"max 100000\n", std::nullopt}, {"", std::nullopt}, {"100000", std::nullopt}, {"-5 100000", std::nullopt},
        {"100000 0", std::nullopt}, {"abc 100000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(server::quotaCores(c.text), c.cores) << c.text;
    EXPECT_GE(server::usableCores(), 1U);
}

}  // namespace
