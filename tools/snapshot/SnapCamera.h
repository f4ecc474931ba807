#pragma once

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/Bhv.h"
#include "engine/content/EnumNames.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine::content {
class ContentLibrary;
class Template;
}  // namespace engine::content
class PoolMember;

/// Photographs object templates for the interface: each template of a folder in turn is taken
/// from the pool, put in front of the camera with an offset, scale and rotation, rendered into
/// a picture of `size` pixels and written as "<savePath><template>.<img>" under the
/// application's data folder. One picture per press of the space key; with `isAuto`, the next
/// follows `delay` seconds after each.
class SnapCamera : public Bhv {
public:
    /// The image file's format; the name is also the file's extension.
    enum class Img { exr = 0, jpg = 1, png = 2, tga = 3 };

    std::vector<std::shared_ptr<const engine::content::Template>> templates;
    engine::Ref<PoolMember> obj;
    int index = 0;
    Img img = Img::png;
    engine::Ref<engine::Camera> cam;
    engine::Vec2 size{256.0f, 256.0f};
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
    engine::Vec3 offset{};
    engine::Vec3 quaternion{};  ///< Euler angles in degrees; a 2D scene turns only about z
    engine::PixelFormat format = engine::PixelFormat::rgba32;
    std::string loadPath;
    std::string savePath;
    float delay = 0.5f;
    bool isView = false;
    bool isAuto = false;
    bool isSave = true;
    /// Where `loadPath` is read from; set by the tool's scene, not authored.
    engine::content::ContentLibrary* content = nullptr;

    void EnableCam(bool isEnable);
    void OnDoing();
    void OnSave();
    engine::Routine OnSequence();

    static std::string extension(Img img);
    /// The file a snapshot of `templateName` goes to.
    std::string pathOf(const std::string& templateName) const;

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override;
    void Disable() override {}
};

constexpr std::array<engine::content::EnumName<SnapCamera::Img>, 4> enumNames(SnapCamera::Img) {
    return {{{"exr", SnapCamera::Img::exr},
             {"jpg", SnapCamera::Img::jpg},
             {"png", SnapCamera::Img::png},
             {"tga", SnapCamera::Img::tga}}};
}

namespace engine {
constexpr std::array<content::EnumName<PixelFormat>, 2> enumNames(PixelFormat) {
    return {{{"rgba32", PixelFormat::rgba32}, {"rgb24", PixelFormat::rgb24}}};
}
}  // namespace engine

/// The tool's authored values, read from the JSON file named on its command line.
struct SnapSettings {
    SnapCamera::Img img = SnapCamera::Img::png;
    engine::Vec2 size{256.0f, 256.0f};
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
    engine::Vec3 offset{};
    engine::Vec3 quaternion{};
    engine::PixelFormat format = engine::PixelFormat::rgba32;
    std::string loadPath;
    std::string savePath;
    float delay = 0.5f;
    bool isView = false;
    bool isAuto = true;
    bool isSave = true;
    float cameraSize = 1.0f;  ///< half the height the camera shows, in world units
    engine::Color background{0.0f, 0.0f, 0.0f, 0.0f};

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("img", &SnapSettings::img),           field("size", &SnapSettings::size),
                          field("scale", &SnapSettings::scale),       field("offset", &SnapSettings::offset),
                          field("quaternion", &SnapSettings::quaternion), field("format", &SnapSettings::format),
                          field("loadPath", &SnapSettings::loadPath), field("savePath", &SnapSettings::savePath),
                          field("delay", &SnapSettings::delay),       field("isView", &SnapSettings::isView),
                          field("isAuto", &SnapSettings::isAuto),     field("isSave", &SnapSettings::isSave),
                          field("cameraSize", &SnapSettings::cameraSize),
                          field("background", &SnapSettings::background)};
    }
};
