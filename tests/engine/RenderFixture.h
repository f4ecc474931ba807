#pragma once

// Shared by the render and animation tests: a headless engine with a window, temporary
// art files and a way to read back what was drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "../TempFolder.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace render_test {

inline constexpr engine::Color kRed{1, 0, 0, 1};
inline constexpr engine::Color kGreen{0, 1, 0, 1};
inline constexpr engine::Color kBlue{0, 0, 1, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kSky{0.2f, 0.4f, 0.6f, 1};

inline bool near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
    const auto close = [&](float x, float y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

/// A fresh folder under the system's temporary folder, removed with the object. Its name is
/// made unique by mkdtemp: the same test run at once by another process (another build tree,
/// a repeated run) must not share, clear or remove this one's files.
class TempDir {
public:
    TempDir() : folder_(testName()) {}
    const std::filesystem::path& path() const { return folder_.path(); }

    std::filesystem::path write(const std::string& name, const std::string& content) const {
        const auto file = path() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("runner_") + (info ? info->test_suite_name() : "t") + "_" + (info ? info->name() : "");
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
    TempFolder folder_;
};

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// One square of 100 x 100 SVG units (one world unit at design size) in one colour.
inline std::string squareSvg(const char* fill) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)") +
           R"(<rect width="100" height="100" fill=")" + fill + R"("/></svg>)";
}

/// A square in four colours: top-left red, top-right green, bottom-left blue, bottom-right white.
inline const std::string kQuadrantSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
    R"(<rect x="0" y="0" width="50" height="50" fill="#ff0000"/>)"
    R"(<rect x="50" y="0" width="50" height="50" fill="#00ff00"/>)"
    R"(<rect x="0" y="50" width="50" height="50" fill="#0000ff"/>)"
    R"(<rect x="50" y="50" width="50" height="50" fill="#ffffff"/></svg>)";

/// A headless 960 x 540 window (50 screen pixels per world unit) with a main camera at the origin.
class RenderFixture : public ::testing::Test {
protected:
    /// `engineCanvas` false: SDL draws every call (the path of an accelerated renderer).
    explicit RenderFixture(bool engineCanvas = true)
        : render{engine::WindowOptions{
              .width = 960, .height = 540, .title = "test", .headless = true, .engineCanvas = engineCanvas}} {
        engine::SpriteLibrary::shared().clear();
        engine.addService(render);
        auto& eye = engine.scene().createObject("camera");
        camera = &eye.addComponent<engine::Camera>();
        camera->setBackground(kSky);
    }
    ~RenderFixture() override {
        engine.removeService(render);
        engine::SpriteLibrary::shared().clear();
    }

    std::shared_ptr<const engine::Sprite> sprite(const std::string& name, const std::string& svg) {
        return engine::loadSprite(art.write(name, svg));
    }

    engine::SpriteRenderer& place(const std::shared_ptr<const engine::Sprite>& picture, engine::Vec3 at, int order = 0) {
        auto& object = engine.scene().createObject("sprite");
        object.transform().setPosition(at);
        auto& renderer = object.addComponent<engine::SpriteRenderer>(picture);
        renderer.setOrder(order);
        return renderer;
    }

    /// Steps one frame and returns the screenshot of it.
    std::shared_ptr<engine::Texture2D> frame() {
        engine.step();
        const auto file = art.path() / ("frame" + std::to_string(++shots_) + ".png");
        EXPECT_TRUE(render.saveScreenshot(file));
        return engine::Texture2D::decode(readBytes(file));
    }

    TempDir art;
    engine::Engine engine;
    engine::RenderService render;
    engine::Camera* camera = nullptr;

private:
    int shots_ = 0;
};

}  // namespace render_test
