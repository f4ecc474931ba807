/*
 * Registers the UI components with a content library's component registry, each under a name equal
 * to its type's, and gives the library's assets a loader that makes a VideoClip from a file path.
 */
#include "engine/ui/UiContent.h"

#include "engine/content/ContentLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"

namespace engine::ui {

void addUiContent(content::ContentLibrary& library) {
    content::ComponentRegistry& components = library.components();
    components.add<Canvas>("Canvas");
    components.add<RectTransform>("RectTransform");
    components.add<Image>("Image");
    components.add<Text>("Text");
    components.add<Button>("Button");
    components.add<Slider>("Slider");
    components.add<InputField>("InputField");
    components.add<ScrollList>("ScrollList");
    components.add<VideoPlayer>("VideoPlayer");
    // The lambda captures nothing, so the loader holds no reference to this call's arguments and
    // may run after it returns.
    library.assets().addLoader<VideoClip>([](const std::filesystem::path& file) { return loadVideoClip(file); });
}

}  // namespace engine::ui
