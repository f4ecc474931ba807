/*
 * Resolves an asset type and path to one cached result, running the loader at most once for each
 * type and normalised path. lookup tries the path exactly as asked, then lookupNormalised cleans
 * it and finds or fills the cache entry. Failures are cached like successes, so a file that
 * appears later is not picked up. loadErased adds error reporting on top, at most once per entry.
 */
#include "engine/content/AssetStore.h"

#include <exception>
#include <system_error>

#include "engine/content/TypeName.h"

namespace engine::content {

namespace {

/// The cache key of a path: normalised, with forward slashes; empty when the path is not
/// a plain relative path inside the root.
std::string normalise(std::string_view path) {
    if (path.empty()) return {};
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (normal.is_absolute() || normal.has_root_name() || normal.empty()) return {};
    const std::filesystem::path first = *normal.begin();
    // Inner dots are already folded, so "a/../../b" is now "../b" and the first part alone shows
    // an escape; "a/.." is now ".", the root itself.
    if (first == ".." || first == ".") return {};
    return normal.generic_string();
}

}  // namespace

AssetStore::AssetStore(std::filesystem::path root, ContentErrors& errors) : root_(std::move(root)), errors_(errors) {}

std::string AssetStore::shownPath(std::string_view path) const {
    return (root_ / std::filesystem::path(path)).generic_string();
}

AssetStore::Found AssetStore::lookup(std::type_index type, std::string_view path) {
    // A loader run below can re-enter lookup and add to asked_; references into an unordered_map
    // survive a rehash, so this one stays valid.
    AskedPaths& asked = asked_[type];
    if (const auto known = asked.find(path); known != asked.end()) {
        Entry& entry = *known->second;
        return {entry.asset, entry.problem, &entry};
    }
    Found found = lookupNormalised(type, path);
    // Kept once the entry is filled: its asset and problem no longer change.
    if (found.entry && !found.entry->loading) asked.emplace(std::string(path), found.entry);
    return found;
}

AssetStore::Found AssetStore::lookupNormalised(std::type_index type, std::string_view path) {
    const std::string key = normalise(path);
    if (key.empty())
        return {nullptr, "asset path '" + std::string(path) + "' is not a relative path inside the content root"};
    const auto loader = loaders_.find(type);
    if (loader == loaders_.end())
        return {nullptr, "no loader is registered for asset type " + typeName(type) + " (asked for '" + key + "')"};

    const auto [it, inserted] = cache_.try_emplace({type, key});
    Entry& entry = it->second;
    // Reached when a loader asks for its own asset, directly or through others; with no entry
    // returned, lookup does not remember this answer.
    if (!inserted && entry.loading) return {nullptr, "asset '" + key + "' refers back to itself"};
    if (inserted) fill(entry, loader->second, detailed_.contains(type), key);
    return {entry.asset, entry.problem, &entry};
}

void AssetStore::fill(Entry& entry, const ErasedLoader& loader, bool detailed, const std::string& key) {
    const std::filesystem::path file = root_ / key;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        entry.problem = missingAssetProblem(key);
        return;
    }
    entry.loading = true;
    try {
        entry.asset = loader(file, errors_);
        if (!entry.asset) {
            entry.problem = detailed ? "asset '" + key + "' has errors" : "asset '" + key + "' could not be loaded";
            // A detailed loader records its own problems, so loadErased adds none; after a throw
            // this stays false and the exception's text is recorded.
            entry.reported = detailed;
        }
    } catch (const std::exception& e) {
        entry.asset = nullptr;
        entry.problem = "asset '" + key + "' could not be loaded: " + e.what();
    } catch (...) {
        entry.asset = nullptr;
        entry.problem = "asset '" + key + "' could not be loaded";
    }
    entry.loading = false;
}

std::shared_ptr<const void> AssetStore::loadErased(std::type_index type, std::string_view path) {
    Found found = lookup(type, path);
    // Problems without an entry are recorded again on each call.
    if (!found.asset && !(found.entry && found.entry->reported)) {
        errors_.push_back({.file = shownPath(path), .problem = found.problem});
        if (found.entry) found.entry->reported = true;
    }
    return found.asset;
}

}  // namespace engine::content
