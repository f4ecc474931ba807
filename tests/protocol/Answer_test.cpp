// The answer envelope, written by the server and read by the game.
#include <gtest/gtest.h>

#include "protocol/Answer.h"

namespace {

// The data object appears when there is a token or uid to carry and is left out entirely when both
// are absent, rather than written as an empty object.
TEST(AnswerEnvelope, WritesTextMembersAndDataOnlyWithTokenOrUid) {
    EXPECT_EQ(protocol::writeAnswer({.status = "200", .message = "ok", .token = "t", .uid = "u"}),
              R"({"status":"200","message":"ok","data":{"token":"t","uid":"u"}})");
    EXPECT_EQ(protocol::writeAnswer({.status = "400", .message = "Sai !", .token = {}, .uid = {}}),
              R"({"status":"400","message":"Sai !"})");
    // Invalid UTF-8 is replaced rather than thrown.
    const std::string written = protocol::writeAnswer({.status = "400", .message = "\xFF", .token = {}, .uid = {}});
    // The reader refuses invalid UTF-8, so a successful read shows that the bad byte did not reach
    // the output.
    EXPECT_TRUE(protocol::readAnswer(written));
}

TEST(AnswerEnvelope, RoundTrips) {
    const protocol::Answer answer{.status = "200", .message = "Đăng nhập thành công !", .token = "ab", .uid = "x1"};
    const auto back = protocol::readAnswer(protocol::writeAnswer(answer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, answer.status);
    EXPECT_EQ(back->message, answer.message);
    EXPECT_EQ(back->token, answer.token);
    EXPECT_EQ(back->uid, answer.uid);
}

// A missing or null member stays absent, which differs from an empty string. Numbers and booleans
// become their text, so a status of 200 and one of "200" read alike, while arrays and a data
// member that is not an object count as absent.
TEST(AnswerEnvelope, ReadsMissingMembersAsAbsentAndScalarsAsText) {
    struct Case {
        const char* body;
        std::optional<std::string> status, message, token, uid;
    };
    const Case cases[] = {
        {R"({"status":"400","message":"m"})", "400", "m", {}, {}},
        {R"({"status":200,"message":true,"data":{"token":12,"uid":false}})", "200", "true", "12", "false"},
        {R"({"status":null,"message":["x"],"data":"no"})", {}, {}, {}, {}},
        {R"({"data":{"token":"t"}})", {}, {}, "t", {}},
        {R"({})", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto answer = protocol::readAnswer(c.body);
        ASSERT_TRUE(answer) << c.body;
        EXPECT_EQ(answer->status, c.status) << c.body;
        EXPECT_EQ(answer->message, c.message) << c.body;
        EXPECT_EQ(answer->token, c.token) << c.body;
        EXPECT_EQ(answer->uid, c.uid) << c.body;
    }
}

// Arrays, strings and numbers are valid JSON but still refused, since only an object can hold the
// members. The last body is an object whose text is not valid UTF-8.
TEST(AnswerEnvelope, RefusesWhatIsNotAJsonObject) {
    for (const char* body : {"", "[]", "\"200\"", "42", "{", "<html></html>", "{\"status\":\"\xFF\"}"})
        EXPECT_FALSE(protocol::readAnswer(body)) << body;
}

}  // namespace
