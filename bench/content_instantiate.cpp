// Cost of building an object tree from a template: a root with 20 children, each with a
// component of a dozen authored fields and a reference back to the root.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

namespace {

using namespace engine;
using namespace engine::content;

// Mixes numbers, a string, a vector, a colour, a list and a reference, so that different kinds of
// field conversion are in the measurement.
struct Mover : Behaviour {
    float speed = 0.0f;
    int points = 0;
    std::string label;
    Vec3 offset{};
    Color tint{};
    std::vector<int> steps;
    Ref<Transform> root;

    // Pairs each JSON key with its member; the names here must match the keys written in the
    // BenchContent template.
    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("speed", &Mover::speed), field("points", &Mover::points), field("label", &Mover::label),
                          field("offset", &Mover::offset), field("tint", &Mover::tint), field("steps", &Mover::steps),
                          field("root", &Mover::root)};
    }
};

/// A content root in a temporary folder holding one template.
struct BenchContent {
    BenchContent() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::string children;
        for (int i = 0; i < 20; ++i) {
            if (i) children += ',';
            // Piece i stands at x = i, so piece 3 gets the position [3, 1, 0]. The root value "."
            // is the reference back to the template's root.
            children += R"({"name": "piece)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                        std::to_string(i) + R"(, 1, 0]}, "components": [{"type": "Mover", "speed": 0.12, "points": 5,
                        "label": "xu", "offset": [0, 1, 0], "tint": "#FFD700", "steps": [1, 2, 3], "root": "."}]})";
        }
        // The folders must exist first, since an ofstream does not create them.
        std::filesystem::create_directories(root / "templates/bench");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a benchmark reads it.
        std::ofstream(root / "templates/bench/row.json") << R"({"layer": 4, "children": [)" << children << "]}";
    }
    ~BenchContent() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

void BM_ReadTemplate(benchmark::State& state) {
    const BenchContent content;
    for (auto _ : state) {
        // A new library in each iteration keeps an earlier load from being reused; its
        // construction and the registration of Mover are timed as well.
        ContentLibrary library(content.root);
        library.components().add<Mover>("Mover");
        benchmark::DoNotOptimize(library.loadTemplate("bench/row"));
    }
}
BENCHMARK(BM_ReadTemplate);

void BM_Instantiate(benchmark::State& state) {
    const BenchContent content;
    ContentLibrary library(content.root);
    library.components().add<Mover>("Mover");
    // Loaded once outside the loop, so that reading and parsing stay out of the figure.
    const auto row = library.loadTemplate("bench/row");
    if (!row) {
        state.SkipWithError("the template did not load");
        return;
    }
    Engine engine;
    for (auto _ : state) {
        GameObject& made = row->instantiate(engine.scene());
        made.destroy();
        // Flushed in each iteration so that destroyed trees do not pile up in the scene; the time
        // therefore covers building and tearing down.
        engine.scene().flushDestroyed();
    }
    // 21 objects a tree: the root and its 20 children.
    state.SetItemsProcessed(state.iterations() * 21);
}
BENCHMARK(BM_Instantiate);

}  // namespace

BENCHMARK_MAIN();
