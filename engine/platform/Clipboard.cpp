/*
 * Moves text to and from the clipboard through SDL; a failed write is logged and reported as
 * false.
 */
#include "engine/platform/Clipboard.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool setClipboardText(const std::string& utf8) {
    if (SDL_SetClipboardText(utf8.c_str()) == 0) return true;
    Log::warning(std::string("clipboard: ") + SDL_GetError());
    return false;
}

std::string clipboardText() {
    char* const text = SDL_GetClipboardText();
    if (!text) return {};
    // Copied first, because SDL's buffer must be released with SDL_free.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace engine
