/*
 * Turns JSON files under config/ into typed structs and compares every result with the text it
 * came from. A struct ties JSON keys to members through fields(), and a member whose key is left
 * out keeps its initialiser. Each test writes its files into the fixture's temporary root first,
 * then loads by name through library_, which hands back a shared read-only object. Results are
 * cached by name, so a file has to be in place before the first load that needs it, and equal
 * pointers are the proof of sharing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "ContentFixture.h"
#include "engine/loop/Engine.h"

namespace content_test {
namespace {

struct PieceCfg {
    std::string name;
    int weight = 1;
    // Written in JSON as a path from the content root; the loaded template is shared with the
    // library's cache, not owned by this record alone.
    std::shared_ptr<const Template> piece;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("name", &PieceCfg::name), field("weight", &PieceCfg::weight),
                          field("piece", &PieceCfg::piece)};
    }
};

struct CourseCfg {
    std::vector<PieceCfg> pieces;
    // Starts with a value so that a JSON null can be seen to clear it; with an empty default the
    // nullopt check would pass even if null were ignored.
    std::optional<float> limit = 3.0f;
    Lane lane = Lane::low;
    std::vector<std::shared_ptr<const FakeSprite>> backdrops;
    Style style;
    // Listed in fields() but named by no JSON here, which shows that a known key may be left out
    // without an error.
    std::string untouched = "default";

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("pieces", &CourseCfg::pieces), field("limit", &CourseCfg::limit),
                          field("lane", &CourseCfg::lane),     field("backdrops", &CourseCfg::backdrops),
                          field("style", &CourseCfg::style),   field("untouched", &CourseCfg::untouched)};
    }
};

using ContentConfig = ContentFixture;

TEST_F(ContentConfig, ReadsNestedRecordsListsTemplatesAndAssets) {
    write("templates/course/beach.json", R"({"components": [{"type": "Marker"}]})");
    // An empty object is a valid template: one object without components, named after its file.
    write("templates/course/street.json", "{}");
    write("sprites/sky.txt", "sky");
    write("sprites/sea.txt", "sea");
    write("config/course.json", R"({
      "pieces": [
        {"name": "Bãi biển", "weight": 3, "piece": "templates/course/beach.json"},
        {"name": "Phố", "piece": "templates/course/street.json"}
      ],
      "limit": null,
      "lane": 1,
      "backdrops": ["sprites/sky.txt", "sprites/sea.txt", "sprites/sky.txt"],
      "style": {"palette": ["#102030"]}
    })");

    const auto course = library_.loadConfig<CourseCfg>("course");
    // Stops the test on a failed load, because the checks below dereference the pointer.
    ASSERT_TRUE(course) << allErrors();
    ASSERT_EQ(course->pieces.size(), 2u);
    EXPECT_EQ(course->pieces[0].name, "Bãi biển");
    EXPECT_EQ(course->pieces[0].weight, 3);
    EXPECT_EQ(course->pieces[1].weight, 1) << "a field left out keeps its default";
    ASSERT_TRUE(course->pieces[0].piece && course->pieces[1].piece);
    EXPECT_EQ(course->pieces[0].piece->name(), "beach");
    // Compares pointers: the path "templates/course/street.json" in the config and the name
    // "course/street" lead to one cached template.
    EXPECT_EQ(course->pieces[1].piece, library_.loadTemplate("course/street"));
    EXPECT_EQ(course->limit, std::nullopt);
    // The JSON gives the number 1, which is the value of Lane::high.
    EXPECT_EQ(course->lane, Lane::high);
    ASSERT_EQ(course->backdrops.size(), 3u);
    EXPECT_EQ(course->backdrops[0]->text, "sky");
    EXPECT_EQ(course->backdrops[1]->text, "sea");
    EXPECT_EQ(course->backdrops[0], course->backdrops[2]);
    // Three list entries name two different files, so the loader runs twice and the repeated sky
    // entry reuses the first result.
    EXPECT_EQ(spriteLoads_, 2);
    // Hex pairs are divided by 255: 10, 20 and 30 are 16, 32 and 48. Six digits carry no alpha,
    // which then becomes 1.
    EXPECT_EQ(course->style.palette, (std::vector<Color>{{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1.0f}}));
    EXPECT_EQ(course->untouched, "default");
    EXPECT_EQ(library_.loadConfig<CourseCfg>("course"), course) << "cached";
}

TEST_F(ContentConfig, AConfigTypeIsAnAssetOtherContentCanName) {
    write("config/beach_course.json", R"({"lane": "high"})");
    write("templates/run/spawner.json", R"({"components": [{"type": "Holder", "course": "config/beach_course.json"}]})");
    struct Holder : Component {
        std::shared_ptr<const CourseCfg> course;
        static constexpr auto fields() { return std::tuple{reflect::field("course", &Holder::course)}; }
    };
    // Both registrations come before the load: the template names the type "Holder", and its
    // course field needs a loader for CourseCfg, which addConfigType supplies.
    library_.components().add<Holder>("Holder");
    library_.addConfigType<CourseCfg>();

    const auto spawner = library_.loadTemplate("run/spawner");
    ASSERT_TRUE(spawner) << allErrors();
    Engine engine;
    const auto* holder = spawner->instantiate(engine.scene()).getComponent<Holder>();
    ASSERT_TRUE(holder && holder->course);
    EXPECT_EQ(holder->course->lane, Lane::high);
    // Reaching the config through a component's field or by its name gives the same object.
    EXPECT_EQ(holder->course, library_.loadConfig<CourseCfg>("beach_course"));
}

/// Scalar readers, through a config of one field of each kind.
struct Scalars {
    std::int8_t small = 0;
    std::uint16_t unsignedShort = 0;
    std::int64_t big = 0;
    double precise = 0.0;
    Vec2 flat{};
    Color color{};
    Lane lane = Lane::low;
    std::optional<Style> style;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("small", &Scalars::small),     field("unsignedShort", &Scalars::unsignedShort),
                          field("big", &Scalars::big),         field("precise", &Scalars::precise),
                          field("flat", &Scalars::flat),       field("color", &Scalars::color),
                          field("lane", &Scalars::lane),       field("style", &Scalars::style)};
    }
};

struct ScalarCase {
    const char* json;
    // Receives the loaded struct and returns whether the field under test has the wanted value.
    std::function<bool(const Scalars&)> holds;
};

TEST_F(ContentConfig, ReadsEveryScalarForm) {
    // The numbers sit at edges: -128 and 65535 are the limits of their types, and -9000000000 does
    // not fit in 32 bits. Further rows cover a whole number read into a double, three colour
    // channels with alpha filled in as 1, hex digits in mixed case, an enum given by name or
    // number, and an optional record present or absent.
    const ScalarCase cases[] = {
        {R"({"small": -128})", [](const Scalars& s) { return s.small == -128; }},
        {R"({"unsignedShort": 65535})", [](const Scalars& s) { return s.unsignedShort == 65535; }},
        {R"({"big": -9000000000})", [](const Scalars& s) { return s.big == -9000000000LL; }},
        {R"({"precise": 2})", [](const Scalars& s) { return s.precise == 2.0; }},
        {R"({"precise": 0.125})", [](const Scalars& s) { return s.precise == 0.125; }},
        {R"({"flat": [-1.5, 2]})", [](const Scalars& s) { return s.flat == Vec2{-1.5f, 2.0f}; }},
        {R"({"color": [0, 0.5, 1]})", [](const Scalars& s) { return s.color == Color{0, 0.5f, 1, 1}; }},
        {R"({"color": [0, 0, 0, 0]})", [](const Scalars& s) { return s.color == Color{0, 0, 0, 0}; }},
        {R"({"color": "#ffFFff00"})", [](const Scalars& s) { return s.color == Color{1, 1, 1, 0}; }},
        {R"({"lane": "high"})", [](const Scalars& s) { return s.lane == Lane::high; }},
        {R"({"lane": 0})", [](const Scalars& s) { return s.lane == Lane::low; }},
        {R"({"style": {"outline": 2}})", [](const Scalars& s) { return s.style && s.style->outline == 2.0f; }},
        {R"({})", [](const Scalars& s) { return !s.style && s.small == 0; }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case needs its own name, since a reused one would return the cached result of the
        // first case.
        const std::string name = "scalars" + std::to_string(i);
        write("config/" + name + ".json", cases[i].json);
        const auto read = library_.loadConfig<Scalars>(name);
        ASSERT_TRUE(read) << cases[i].json << '\n' << allErrors();
        EXPECT_TRUE(cases[i].holds(*read)) << cases[i].json;
    }
}

}  // namespace
}  // namespace content_test
