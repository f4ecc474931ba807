// The course pieces the combos name, read as authored: they meet their neighbours, nothing is left
// to fall through, and no item is buried in the ground.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr float kHalfSpan = 9.6f;     // a piece spans 19.2 units around its pivot
constexpr float kGroundTop = -3.5f;   // where the runner runs between pieces
constexpr float kUnderRun = -4.4f;    // a box reaching below this catches a fall
constexpr int kGround = 0, kObstacle = 6, kDeadly = 7, kItems = 8;

struct Box {
    std::string name;
    int layer = kGround;
    float left = 0, right = 0, bottom = 0, top = 0;
    bool trigger = false;
    bool moving = false;  ///< a shuttle: it is not always where it was authored
};

void collect(const json& object, float parentX, float parentY, int parentLayer, std::vector<Box>& boxes) {
    const json position = object.contains("transform") ? object["transform"].value("position", json::array({0, 0, 0}))
                                                       : json::array({0, 0, 0});
    const float x = parentX + position[0].get<float>(), y = parentY + position[1].get<float>();
    const int layer = object.value("layer", parentLayer);
    bool moving = false;
    for (const json& c : object.value("components", json::array())) moving = moving || c.at("type") == "Shuttle";
    for (const json& c : object.value("components", json::array())) {
        Box box{object.value("name", ""), layer};
        box.trigger = c.value("isTrigger", false);
        box.moving = moving;
        if (c.at("type") == "BoxCollider2D") {
            const json offset = c.value("offset", json::array({0, 0}));
            const float cx = x + offset[0].get<float>(), cy = y + offset[1].get<float>();
            const float w = c.at("size")[0].get<float>(), h = c.at("size")[1].get<float>();
            box.left = cx - w / 2, box.right = cx + w / 2, box.bottom = cy - h / 2, box.top = cy + h / 2;
        } else if (c.at("type") == "CircleCollider2D") {
            const float r = c.at("radius").get<float>();
            box.left = x - r, box.right = x + r, box.bottom = y - r, box.top = y + r;
        } else {
            continue;
        }
        boxes.push_back(box);
    }
    for (const json& child : object.value("children", json::array())) collect(child, x, y, layer, boxes);
}

bool solid(const Box& b) { return (b.layer == kGround || b.layer == kObstacle) && !b.trigger; }
bool covers(const Box& b, float x) { return b.left - 1e-4f <= x && x <= b.right + 1e-4f; }

/// What is wrong with a piece; empty when it is sound.
std::vector<std::string> problemsOf(const json& piece) {
    std::vector<Box> boxes;
    collect(piece, 0, 0, kGround, boxes);
    std::vector<std::string> problems;
    // Both ends stand on ground at the running height, so any two pieces meet.
    for (const float end : {-kHalfSpan + 0.01f, kHalfSpan - 0.01f}) {
        bool met = false;
        for (const Box& b : boxes)
            met = met || (b.layer == kGround && solid(b) && covers(b, end) && std::abs(b.top - kGroundTop) < 1e-3f);
        if (!met) problems.push_back("no ground at " + std::to_string(end));
    }
    // Every column ends on still ground or a deadly floor: a fall never leaves the world.
    for (float x = -kHalfSpan; x <= kHalfSpan; x += 0.05f) {
        bool caught = false;
        for (const Box& b : boxes)
            caught = caught || (((b.layer == kGround && solid(b) && !b.moving) || b.layer == kDeadly) && covers(b, x) &&
                                b.bottom < kUnderRun);
        if (!caught) {
            problems.push_back("a hole at " + std::to_string(x));
            break;
        }
    }
    // An item inside a solid box could never be taken.
    for (const Box& item : boxes) {
        if (item.layer != kItems) continue;
        for (const Box& b : boxes)
            if (solid(b) && item.left < b.right && item.right > b.left && item.bottom < b.top && item.top > b.bottom)
                problems.push_back(item.name + " inside " + b.name);
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(CoursePieces, EveryPieceOfTheCombosMeetsItsNeighboursAndHasNoHole) {
    std::ifstream config(RUNNER_SOURCE_DIR "/content/config/mdl.json");
    const json catalogue = json::parse(config);
    std::set<std::string> names;
    for (const json& combo : catalogue.at("combos"))
        for (const json& name : combo.at("mdls")) names.insert(name.get<std::string>());
    ASSERT_GE(names.size(), 36u);
    for (const std::string& name : names) {
        std::ifstream in(std::string(RUNNER_SOURCE_DIR "/content/templates/course/") + name + ".json");
        ASSERT_TRUE(in) << name;
        EXPECT_EQ(joined(problemsOf(json::parse(in))), "") << name;
    }
}

// Small broken pieces: the check names what is wrong with each.
TEST(CoursePieces, TheCheckFindsWhatBreaksAPiece) {
    const auto ground = [](float left, float right) {
        return json{{"name", "ground"},
                    {"transform", {{"position", {(left + right) / 2, -4.5, 0}}}},
                    {"components", {{{"type", "BoxCollider2D"}, {"size", {right - left, 2.0}}}}}};
    };
    const auto floor = [](float left, float right) {
        return json{{"name", "floor"},
                    {"layer", kDeadly},
                    {"transform", {{"position", {(left + right) / 2, -5.0, 0}}}},
                    {"components", {{{"type", "BoxCollider2D"}, {"size", {right - left, 1.0}}}}}};
    };
    const json coinInGround = {{"name", "coin"},
                               {"layer", kItems},
                               {"transform", {{"position", {0, -3.8, 0}}}},
                               {"components", {{{"type", "CircleCollider2D"}, {"radius", 0.25}, {"isTrigger", true}}}}};
    const struct {
        json children;
        const char* problem;  ///< empty: sound
    } cases[] = {
        {{ground(-9.6f, -2.0f), floor(-2.0f, 2.0f), ground(2.0f, 9.6f)}, ""},
        {{ground(-9.6f, -2.0f), floor(-1.5f, 2.0f), ground(2.0f, 9.6f)}, "a hole at"},
        {{ground(-9.6f, -2.0f), floor(-2.0f, 9.6f)}, "no ground at 9.59"},
        {{ground(-9.0f, 9.6f), floor(-9.6f, -9.0f)}, "no ground at -9.59"},
        {{ground(-9.6f, 9.6f), coinInGround}, "coin inside ground"},
    };
    for (const auto& c : cases) {
        const std::string problems = joined(problemsOf(json{{"name", "piece"}, {"children", c.children}}));
        if (std::string(c.problem).empty())
            EXPECT_EQ(problems, "") << c.children.dump();
        else
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems << c.children.dump();
    }
}

}  // namespace
