#pragma once

namespace engine::content {
class ContentLibrary;
}

/// Lets content files name the shop's components and catalogues.
void addMetaContent(engine::content::ContentLibrary& library);
