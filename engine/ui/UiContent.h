#pragma once

namespace engine::content {
class ContentLibrary;
}

namespace engine::ui {

/// Lets templates (dialog layouts) use the UI components and video clips.
void addUiContent(content::ContentLibrary& library);

}  // namespace engine::ui
