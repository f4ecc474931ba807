/*
 * Photographs a folder of templates one by one. Enable() loads them; Space calls OnDoing(), which
 * places a pooled copy of the current template under this object, and OnSave() then renders it,
 * writes the file and moves the index on. With isAuto set, OnSequence() waits and calls OnDoing()
 * again, until the index runs past the last template and the chain stops.
 */
#include "SnapCamera.h"

#include <filesystem>

#include "core/App.h"
#include "core/Singleton.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/DataPaths.h"
#include "engine/render/ImageEncoder.h"
#include "engine/render/RenderService.h"
#include "engine/scene/GameObject.h"
#include "services/Pool.h"
#include "services/PoolMember.h"

void SnapCamera::Enable() {
    if (content) templates = content->loadTemplateFolder(loadPath);
    EnableCam(false);
}

void SnapCamera::OnUpdate() {
    const engine::Input* const input = engine::Input::current();
    if (input && input->keyPressed("Space")) OnDoing();
}

// With isView set the camera is left as it is, neither switched on nor off.
void SnapCamera::EnableCam(bool isEnable) {
    if (engine::Camera* const camera = cam.get(); camera && !isView) camera->gameObject().setActive(isEnable);
}

std::string SnapCamera::extension(Img img) {
    for (const auto& [name, value] : enumNames(Img{}))
        if (value == img) return std::string(name);
    return "";
}

// The empty last part adds a separator after the data folder. savePath and the name are then
// joined as plain text, so savePath has to end in its own separator to name a folder.
std::string SnapCamera::pathOf(const std::string& templateName) const {
    return (engine::DataPaths::appDataFolder() / "").string() + savePath + templateName + "." + extension(img);
}

void SnapCamera::OnDoing() {
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool || templates.empty() || index < 0 || index >= static_cast<int>(templates.size())) return;
    const std::shared_ptr<const engine::content::Template>& shot = templates[static_cast<std::size_t>(index)];
    if (!shot) return;
    // Returns the last copy before taking a new one, so it does not appear in the next picture.
    if (PoolMember* const previous = obj.get()) previous->OnReturn();
    engine::Transform& own = transform();
    engine::GameObject* const copy = pool->GetMember(own.position(), shot->name(), true);
    if (copy) {
        copy->transform().setParent(&own, true);
        const engine::Vec3 at = own.position();
        copy->transform().setPosition({at.x + offset.x, at.y + offset.y, at.z + offset.z});
        copy->transform().setLocalScale(scale);
        copy->transform().setRotation(quaternion.z);
        obj = copy->getComponent<PoolMember>();
    }
    OnSave();
}

void SnapCamera::OnSave() {
    engine::Camera* const camera = cam.get();
    if (!camera) return;
    EnableCam(true);
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (engine::RenderService* const render = engine::RenderService::instance())
        if (const std::optional<engine::Picture> picture = render->renderCamera(*camera, width, height, format))
            bytes = engine::encodeImage(*picture, static_cast<engine::ImageType>(img));
    // The index must be valid here; OnDoing() checks it before calling.
    const std::string name = templates[static_cast<std::size_t>(index)]->name();
    const std::string path = pathOf(name);
    App::Log(path);
    if (isSave && bytes) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        App::BytesToFile(path, *bytes);
    }
    EnableCam(false);
    // Moves on even when nothing was rendered or saved, so one failing template does not hold up
    // the rest.
    ++index;
    if (isAuto) startRoutine(OnSequence());
}

engine::Routine SnapCamera::OnSequence() {
    co_await engine::Wait(delay);
    OnDoing();
}
