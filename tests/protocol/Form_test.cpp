// The form codec: what the game sends and what the server accepts.
#include <gtest/gtest.h>

#include <array>

#include "protocol/Form.h"
#include "protocol/Requests.h"

namespace {

using protocol::FormProblem;

// A space is written as %20, not as a plus, and hex digits are upper case. Non-ASCII text is
// escaped byte by byte, so ọ becomes %E1%BB%8D.
TEST(FormCodec, EncodesFieldsInOrderAndRoundTripsEveryByte) {
    std::string everyByte;
    // Starts at 0, so the value also contains a NUL, which a codec working on C strings would cut
    // off.
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    const protocol::Form form = {{"username", "Ngọc Anh"}, {"password", "a&b=c+d%"}, {"checksum", "482915736"}};
    EXPECT_EQ(protocol::encodeForm(form),
              "username=Ng%E1%BB%8Dc%20Anh&password=a%26b%3Dc%2Bd%25&checksum=482915736");

    const protocol::Form all = {{"x y", everyByte}};
    const std::optional<protocol::Form> back = protocol::decodeForm(protocol::encodeForm(all));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1U);
    EXPECT_EQ((*back)[0].name, "x y");
    EXPECT_EQ((*back)[0].value, everyByte);
}

// The decoder accepts more than the encoder writes: a plus and lower-case hex are both understood.
// A name followed by an equals sign and nothing else gives an empty value and is kept as a field.
TEST(FormCodec, DecodesPlusAsSpaceAndBothHexCases) {
    const auto form = protocol::decodeForm("a=b+c&d=%c3%A9&e=");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->size(), 3U);
    EXPECT_EQ((*form)[0].value, "b c");
    EXPECT_EQ((*form)[1].value, "\xC3\xA9");
    EXPECT_EQ((*form)[2].value, "");
    // An empty body is a valid form without fields, not a decoding failure.
    EXPECT_TRUE(protocol::decodeForm("")->empty());
}

// Covers cut or non-hex escapes in names and values, empty pairs, and pairs without an equals
// sign. In "a=%%41" the first percent sign is followed by "%4", which is not hex.
TEST(FormCodec, RefusesMalformedBodies) {
    for (const char* body : {"a=%", "a=%4", "a=%G1", "a=%%41", "%zz=1", "a=1&&b=2", "a=1&", "&a=1", "a", "a=1&b"})
        EXPECT_FALSE(protocol::decodeForm(body)) << body;
}

// An empty body decodes well, so it is reported as a missing field and not as bad encoding.
TEST(FormFields, ReadsExactlyTheNamedFields) {
    struct Case {
        const char* body;
        FormProblem problem;
    };
    const Case cases[] = {
        {"username=abcdef&password=secret1&checksum=482915736", FormProblem::none},
        {"checksum=482915736&password=secret1&username=abcdef", FormProblem::none},  // any order
        {"username=abcdef&password=secret1", FormProblem::missingField},
        {"username=abcdef&password=secret1&checksum=1&username=x", FormProblem::repeatedField},
        {"username=abcdef&password=secret1&checksum=1&email=a%40b.cd", FormProblem::extraField},
        {"username=abc%2&password=secret1&checksum=1", FormProblem::badEncoding},
        {"", FormProblem::missingField},
    };
    for (const Case& c : cases) {
        const protocol::FieldsRead read = protocol::readFields(c.body, protocol::loginFields);
        EXPECT_EQ(read.problem, c.problem) << c.body;
        // Values come back in the order of loginFields, not of the body: the second case sends the
        // checksum first, yet it is still found at index 2.
        if (c.problem == FormProblem::none) {
            ASSERT_EQ(read.values.size(), 3U);
            EXPECT_EQ(read.values[0], "abcdef");
            EXPECT_EQ(read.values[1], "secret1");
            EXPECT_EQ(read.values[2], "482915736");
        }
    }
}

}  // namespace
