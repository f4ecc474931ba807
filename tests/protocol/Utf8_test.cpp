/*
 * Checks that utf8Length counts code points, not bytes: "Ngọc" gives 4 although it takes 6 bytes.
 */
#include <gtest/gtest.h>

#include "protocol/Utf8.h"

namespace {

TEST(Utf8, CountsCodePointsOfWellFormedText) {
    EXPECT_EQ(protocol::utf8Length(""), 0U);
    EXPECT_EQ(protocol::utf8Length("abc"), 3U);
    EXPECT_EQ(protocol::utf8Length("Ngọc"), 4U);
    EXPECT_EQ(protocol::utf8Length("\xF0\x9F\x98\x80"), 1U);
}

// Includes cut sequences, overlong forms, a surrogate (ED A0 80) and a value above U+10FFFF (F4 90
// 80 80).
TEST(Utf8, RefusesMalformedText) {
    for (const char* text : {"\xFF", "\xC3", "a\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\x80", "\xE1\xBB"})
        EXPECT_FALSE(protocol::utf8Length(text)) << testing::PrintToString(std::string(text));
}

}  // namespace
