#pragma once

#include <filesystem>
#include <memory>

#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"
#include "engine/reflect/Fields.h"

namespace engine::content {

/// Reads a configuration file (one JSON object of T's described fields) into a T: nullptr,
/// with every problem in `errors`, when it has any. Asset fields load through `assets`.
template <reflect::Described T>
std::shared_ptr<const T> readConfigFile(const std::filesystem::path& file, AssetStore& assets, ContentErrors& errors) {
    const std::size_t before = errors.size();
    const std::optional<nlohmann::json> json = readJsonFile(file, errors);
    if (!json) return nullptr;
    auto config = std::make_shared<T>();
    ReadContext context(errors, assets, {.file = file.generic_string()});
    FieldCodec<T>::read(*json, *config, context);
    if (errors.size() != before) return nullptr;
    return config;
}

}  // namespace engine::content
