/*
 * Feeds faulty templates and configs to the content library and checks that loading fails with a
 * message saying where the fault sits. Each row of kCases holds the files to write, the load to
 * try and the fragments that one error message must contain. The first test runs every row against
 * its own temporary root and library, so rows cannot influence each other. The second puts several
 * faults in one file and checks that they are reported together, and not again on a second load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentFixture.h"

namespace content_test {
namespace {

// The type behind each "config:" load. Its members give the rows a list of assets, an object
// reference and a bounded number to get wrong.
struct RaceCfg {
    std::vector<std::shared_ptr<const Template>> pieces;
    // A reference needs an object tree to be resolved in, which a config does not have, so setting
    // it must fail with "only allowed in templates". It has to stay listed in fields(), or the row
    // would get an unknown-field error instead.
    Ref<GameObject> leader;
    int laps = 1;

    static constexpr auto fields() {
        using reflect::field;
        // The bounds are inclusive in the message text: laps -1 yields "must lie within 1..99".
        return std::tuple{field("pieces", &RaceCfg::pieces), field("leader", &RaceCfg::leader),
                          field("laps", &RaceCfg::laps).within(1, 99)};
    }
};

/// Something no loader is registered for.
struct Unloadable {};

// The field is declared correctly and the row gives it a well-formed path, so the load gets as far
// as looking for a loader and fails there.
struct Gauge : Component {
    std::shared_ptr<const Unloadable> dial;
    static constexpr auto fields() { return std::tuple{reflect::field("dial", &Gauge::dial)}; }
};

// One row of the table: what to put on disk, what to load and what the failure has to say.
struct ErrorCase {
    const char* name;
    // May be empty, as in the row for a template file that does not exist. A row can also hold
    // several files, for example a sprite and the template that names it.
    std::vector<std::pair<std::string, std::string>> files;  // path from the root, text
    // The prefix picks the kind of load, and the rest is the name passed to the library, without
    // folder or extension.
    const char* load;                                        // "template:run/coin" or "config:race"
    std::vector<std::string> expected;                       // all in one message
};

/// A template "coin" with a child "sparkle" that carries `component`.
std::string coinWith(const std::string& component) {
    // The text is pasted unchanged into the components array, so a caller may pass several objects
    // separated by commas. The tree is built for the reference rows: "body" exists but has no Box,
    // while its child "box" has one. Asking for a Box on "body" therefore finds the object and
    // fails on the component. The root has no name in the JSON and takes "coin" from the file,
    // which is why messages speak of 'coin/sparkle'.
    return R"({"children": [{"name": "body", "children": [{"name": "box", "components": [{"type": "Box"}]}]},
                            {"name": "sparkle", "components": [)" +
           component + "]}]}";
}

/// A template whose objects nest `depth` levels of children deep.
std::string nestedChildren(int depth) {
    std::string text;
    // Each level opens an object and an array, so the JSON is nested about twice as deep as the
    // children. A depth of 40 gives 40 * 2 + 1 = 81 levels, which stays under the general limit of
    // 128 and so reaches the separate limit of 32 for children. A depth of 10000 gives 20001 and
    // is stopped by the general limit.
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    // Closes the brackets in reverse order of opening, array before object, so the text stays well
    // formed and depth is its one fault.
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

/// A JSON value of arrays `depth` deep.
std::string nestedArrays(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// Rows may stand in any order, as each runs on new content. Most templates go through coinWith,
// which places the faulty component on 'coin/sparkle'; faults in objects, transforms or layers are
// written out in full. The last two rows about a listed template use the same files on purpose: a
// broken template named by a config yields one message at the config's field and another inside
// the template, and the fragments of a row must all occur in the same message. To cover a new kind
// of fault, add a row with only that fault in it.
const ErrorCase kCases[] = {
    {"children nested 10000 deep",
     {{"templates/run/coin.json", nestedChildren(10000)}},
     "template:run/coin",
     {"templates/run/coin.json", "nested deeper than 128 levels"}},
    {"children nested 40 deep",
     {{"templates/run/coin.json", nestedChildren(40)}},
     "template:run/coin",
     {"templates/run/coin.json", "children nested deeper than 32 levels"}},
    {"a field value nested 100000 deep",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "steps": )" + nestedArrays(100000) + "}")}},
     "template:run/coin",
     {"templates/run/coin.json", "nested deeper than 128 levels"}},
    {"config: nested 100000 deep",
     {{"config/race.json", R"({"laps": )" + nestedArrays(100000) + "}"}},
     "config:race",
     {"config/race.json", "nested deeper than 128 levels"}},
    {"a number outside its field's range",
     {{"templates/run/coin.json", coinWith(R"({"type": "Spring", "stiffness": 0})")}},
     "template:run/coin",
     {"object 'coin/sparkle'", "component 'Spring'", "field 'stiffness'", "must lie within 0.5..10"}},
    {"a vector component outside its field's range",
     {{"templates/run/coin.json", coinWith(R"({"type": "Spring", "reach": [1, 1e30]})")}},
     "template:run/coin",
     {"component 'Spring'", "field 'reach'", "must lie within 0.001..1000"}},
    {"config: a number outside its field's range",
     {{"config/race.json", R"({"laps": -1})"}},
     "config:race",
     {"config/race.json", "field 'laps'", "must lie within 1..99"}},
    {"a scale of 0",
     {{"templates/run/coin.json", R"({"children": [{"name": "flat", "transform": {"scale": [1, 0, 1]}}]})"}},
     "template:run/coin",
     {"templates/run/coin.json", "object 'coin/flat'", "scale", "not 0"}},
    {"a huge scale",
     {{"templates/run/coin.json", R"({"transform": {"scale": [1e30, 1, 1]}})"}},
     "template:run/coin",
     {"templates/run/coin.json", "object 'coin'", "scale", "not 1e+30"}},
    {"unknown field",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "colour": [1, 0, 0, 1]})")}},
     "template:run/coin",
     {"templates/run/coin.json: object 'coin/sparkle': component 'Pickup': unknown field 'colour'"}},
    {"unknown component type",
     {{"templates/run/coin.json", coinWith(R"({"type": "Sparkle"})")}},
     "template:run/coin",
     {"templates/run/coin.json", "object 'coin/sparkle'", "field 'components[0]'", "unknown component type 'Sparkle'"}},
    {"component without a type",
     {{"templates/run/coin.json", coinWith(R"({"value": 1})")}},
     "template:run/coin",
     {"object 'coin/sparkle'", "needs a \"type\""}},
    {"wrong JSON type",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "value": "five"})")}},
     "template:run/coin",
     {"templates/run/coin.json", "object 'coin/sparkle'", "component 'Pickup'", "field 'value'",
      "expected an integer, got string"}},
    {"wrong type deep in a record's list",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "style": {"palette": ["#FF0000", true]}})")}},
     "template:run/coin",
     {"component 'Pickup'", "field 'style.palette[1]'", "got boolean"}},
    {"unknown field of a nested record",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "style": {"outlin": 1}})")}},
     "template:run/coin",
     {"component 'Pickup'", "field 'style'", "unknown field 'outlin'"}},
    {"integer out of range",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "value": 10000000000})")}},
     "template:run/coin",
     {"field 'value'", "out of range"}},
    {"fraction for an integer",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "value": 1.5})")}},
     "template:run/coin",
     {"field 'value'", "expected an integer, got number"}},
    {"unknown enum name",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "lane": "middle"})")}},
     "template:run/coin",
     {"field 'lane'", "unknown value 'middle' (one of: low, high)"}},
    {"enum number not in the list",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "lane": 5})")}},
     "template:run/coin",
     {"field 'lane'", "not a value"}},
    {"bad colour text",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "tint": "#GG0000"})")}},
     "template:run/coin",
     {"field 'tint'", "'#GG0000' is not a colour"}},
    {"colour channel outside 0..1",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "tint": [255, 0, 0, 1]})")}},
     "template:run/coin",
     {"field 'tint'", "outside 0..1"}},
    {"vector of the wrong size",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "offset": [1, 2]})")}},
     "template:run/coin",
     {"field 'offset'", "expected [x, y, z], got array"}},
    {"missing asset file",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "sprite": "sprites/nope.txt"})")}},
     "template:run/coin",
     {"templates/run/coin.json", "object 'coin/sparkle'", "component 'Pickup'", "field 'sprite'",
      "missing asset file 'sprites/nope.txt'"}},
    {"asset its loader refuses",
     {{"sprites/bad.txt", "broken"},
      {"templates/run/coin.json", coinWith(R"({"type": "Pickup", "sprite": "sprites/bad.txt"})")}},
     "template:run/coin",
     {"field 'sprite'", "asset 'sprites/bad.txt' could not be loaded: not a sprite"}},
    {"asset path outside the root",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "sprite": "../secret.txt"})")}},
     "template:run/coin",
     {"field 'sprite'", "not a relative path inside the content root"}},
    {"asset type without a loader",
     {{"templates/run/coin.json", coinWith(R"({"type": "Gauge", "dial": "dials/a.txt"})")}},
     "template:run/coin",
     {"component 'Gauge'", "field 'dial'", "no loader is registered for asset type content_test::"}},
    {"reference naming no object",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "target": "body/nothing"})")}},
     "template:run/coin",
     {"object 'coin/sparkle'", "component 'Pickup'", "field 'target'", "'body/nothing' names no object"}},
    {"reference in a list naming no object",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "elements": ["body", "body//box"]})")}},
     "template:run/coin",
     {"field 'elements[1]'", "'body//box' names no object"}},
    {"reference to a component the object lacks",
     {{"templates/run/coin.json", coinWith(R"({"type": "Pickup", "box": "body"})")}},
     "template:run/coin",
     {"field 'box'", "object 'coin/body' has no content_test::Box component"}},
    {"layer out of range",
     {{"templates/run/coin.json", R"({"children": [{"name": "sparkle", "layer": 40}]})"}},
     "template:run/coin",
     {"object 'coin/sparkle'", "field 'layer'", "outside 0..31"}},
    {"unknown object field",
     {{"templates/run/coin.json", R"({"children": [{"name": "sparkle", "colr": 1}]})"}},
     "template:run/coin",
     {"templates/run/coin.json: object 'coin/sparkle': unknown field 'colr'"}},
    {"unknown transform field",
     {{"templates/run/coin.json", R"({"transform": {"positon": [0, 0, 0]}})"}},
     "template:run/coin",
     {"object 'coin'", "field 'transform'", "unknown field 'positon'"}},
    {"child without a name",
     {{"templates/run/coin.json", R"({"children": [{"name": "a"}, {"layer": 1}]})"}},
     "template:run/coin",
     {"object 'coin'", "field 'children[1]'", "needs a \"name\""}},
    {"malformed JSON",
     {{"templates/run/coin.json", "{\n  \"layer\": 1,\n  \"children\": [\n}"}},
     "template:run/coin",
     {"templates/run/coin.json: malformed JSON", "line 4, column 1"}},
    {"missing template file", {}, "template:run/coin", {"templates/run/coin.json", "missing asset file"}},
    {"template naming itself",
     {{"templates/run/coin.json", coinWith(R"({"type": "Spawner", "next": "templates/run/coin.json"})")}},
     "template:run/coin",
     {"field 'next'", "refers back to itself"}},
    {"config: unknown field in a list entry",
     {{"config/race.json", R"({"laps": 2, "pieces": [null, 3]})"}},
     "config:race",
     {"config/race.json", "field 'pieces[1]'", "expected an asset path, got number"}},
    {"config: object references belong in templates",
     {{"config/race.json", R"({"leader": "body"})"}},
     "config:race",
     {"config/race.json", "field 'leader'", "only allowed in templates"}},
    {"config: a listed template has errors, reported where it is named",
     {{"templates/run/bad.json", R"({"layer": -1})"}, {"config/race.json", R"({"pieces": ["templates/run/bad.json"]})"}},
     "config:race",
     {"config/race.json", "field 'pieces[0]'", "asset 'templates/run/bad.json' has errors"}},
    {"config: a listed template has errors, reported in the template",
     {{"templates/run/bad.json", R"({"layer": -1})"}, {"config/race.json", R"({"pieces": ["templates/run/bad.json"]})"}},
     "config:race",
     {"templates/run/bad.json: object 'bad': field 'layer': layer -1 is outside 0..31"}},
    {"config: not an object",
     {{"config/race.json", "[1, 2]"}},
     "config:race",
     {"config/race.json", "expected an object, got array"}},
};

// Carries the fields with numeric bounds. The defaults lie inside the bounds.
struct Spring : Component {
    float stiffness = 1.0f;
    Vec2 reach{1.0f, 1.0f};
    static constexpr auto fields() {
        using reflect::field;
        // A stiffness of 0 falls below 0.5 and is refused. For reach the bounds hold for each
        // component of the vector, so [1, 1e30] fails on its second number although the first is
        // fine.
        return std::tuple{field("stiffness", &Spring::stiffness).within(0.5, 10),
                          field("reach", &Spring::reach).within(0.001, 1000)};
    }
};

// Lets a template name another template, and so also itself. The row with that loop expects the
// error "refers back to itself" in place of endless loading.
struct Spawner : Component {
    std::shared_ptr<const Template> next;
    static constexpr auto fields() { return std::tuple{reflect::field("next", &Spawner::next)}; }
};

/// The test content, with the component types only these cases use.
class ErrorContent : public TestContent {
public:
    // Runs after the base constructor, which has already built the library and registered the
    // shared types. The names must be registered before a load, or the rows would fail with an
    // unknown component type and not with the fault they are about.
    ErrorContent() {
        library_.components().add<Gauge>("Gauge");
        library_.components().add<Spawner>("Spawner");
        library_.components().add<Spring>("Spring");
    }

    /// Loads what a case names; true when it loaded.
    bool load(std::string_view what) {
        // "template:" has 9 characters and "config:" has 7, so "template:run/coin" loads
        // "run/coin" and "config:race" loads "race". Text without the first prefix is taken as a
        // config, so a row must start with exactly one of the two.
        if (what.starts_with("template:")) return library_.loadTemplate(what.substr(9)) != nullptr;
        return library_.loadConfig<RaceCfg>(what.substr(7)) != nullptr;
    }
};

TEST(ContentErrors, EachBadFileFailsWithAMessageNamingFileObjectAndField) {
    for (const ErrorCase& c : kCases) {
        // Adds the row's name to a failure, which is needed because one test body runs the whole
        // table.
        SCOPED_TRACE(c.name);
        // New for each row: most rows write the same templates/run/coin.json, and a failed load is
        // remembered, so a shared library would answer with the first row's result. It also starts
        // with no errors and removes its folder at the end of the pass.
        ErrorContent fresh;
        for (const auto& [path, text] : c.files) fresh.write(path, text);
        // EXPECT rather than ASSERT, so that one failing row does not keep the rest from running.
        EXPECT_FALSE(fresh.load(c.load));
        const ContentErrors& errors = fresh.library_.errors();
        // Looks for one message that contains every fragment; fragments spread over two messages
        // do not count. The row "wrong JSON type", for example, needs file, object, component,
        // field and reason together. Other errors may stand beside the matching one.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
            const std::string message = e.message();
            return std::all_of(c.expected.begin(), c.expected.end(),
                               [&](const std::string& part) { return message.find(part) != std::string::npos; });
        });
        EXPECT_TRUE(found) << "got:\n" << fresh.allErrors();
    }
}

TEST(ContentErrors, AFileReportsAllItsProblemsAtOnce) {
    ErrorContent content;
    // The argument closes the Pickup object and opens a second one, which works because coinWith
    // pastes it into the array as it is.
    content.write("templates/run/coin.json", coinWith(R"({"type": "Pickup", "value": "x", "colour": 1, "target": "nobody"},
                                                  {"type": "Nope"})"));
    EXPECT_FALSE(content.library_.loadTemplate("run/coin"));
    // The four are the text given for value, the unknown field colour, the target "nobody" that
    // names no object, and the unknown type Nope. Reading thus goes on after a bad field and after
    // a bad component.
    EXPECT_EQ(content.library_.errors().size(), 4u) << content.allErrors();
    EXPECT_FALSE(content.library_.loadTemplate("run/coin"));
    EXPECT_EQ(content.library_.errors().size(), 4u) << "a failure is kept, not reported again";
}

}  // namespace
}  // namespace content_test
