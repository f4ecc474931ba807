#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/content/ContentError.h"

namespace engine::content {

/// Loads assets by path relative to the content root, through one loader per asset type,
/// and keeps each one (or its failure) by type and path: asking again returns the same pointer.
/// Main thread only.
class AssetStore {
public:
    /// Reads the file at `file` (the root joined with the asked path). Returns nullptr or throws
    /// (a std::exception whose what() says why) when the file is unusable.
    template <class A>
    using Loader = std::function<std::shared_ptr<const A>(const std::filesystem::path& file)>;
    /// For content that holds other content: records its own detailed problems in `errors` and
    /// returns nullptr when it recorded any.
    template <class A>
    using DetailedLoader =
        std::function<std::shared_ptr<const A>(const std::filesystem::path& file, ContentErrors& errors)>;

    /// `errors` receives what load() and the detailed loaders report; it must outlive the store.
    AssetStore(std::filesystem::path root, ContentErrors& errors);
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    const std::filesystem::path& root() const { return root_; }

    /// Sets (or replaces) the loader of asset type A.
    template <class A>
    void addLoader(Loader<A> load) {
        loaders_[typeid(A)] = [load = std::move(load)](const std::filesystem::path& file,
                                                        ContentErrors&) -> std::shared_ptr<const void> {
            return load(file);
        };
    }

    template <class A>
    void addDetailedLoader(DetailedLoader<A> load) {
        loaders_[typeid(A)] = [load = std::move(load)](const std::filesystem::path& file,
                                                        ContentErrors& errors) -> std::shared_ptr<const void> {
            return load(file, errors);
        };
        detailed_[typeid(A)] = true;
    }

    template <class A>
    bool hasLoader() const {
        return loaders_.contains(typeid(A));
    }

    /// The asset at `path`, or nullptr with the problem in `problem` (not recorded anywhere:
    /// the caller says where the path came from).
    template <class A>
    std::shared_ptr<const A> find(std::string_view path, std::string& problem) {
        Found found = lookup(typeid(A), path);
        problem = std::move(found.problem);
        return std::static_pointer_cast<const A>(std::move(found.asset));
    }

    /// The asset at `path`, or nullptr with the problem recorded against the file.
    template <class A>
    std::shared_ptr<const A> load(std::string_view path) {
        return std::static_pointer_cast<const A>(loadErased(typeid(A), path));
    }

    /// The file a path names ("content" + "sprites/coin.svg"), as messages show it.
    std::string shownPath(std::string_view path) const;

    /// Assets (and failures) kept so far.
    std::size_t cachedCount() const { return cache_.size(); }

private:
    using ErasedLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path&, ContentErrors&)>;

    struct Entry {
        std::shared_ptr<const void> asset;
        std::string problem;
        bool reported = false;  // recorded in the errors already (by its loader or by load())
        bool loading = false;
    };

    struct Found {
        std::shared_ptr<const void> asset;
        std::string problem;
        Entry* entry = nullptr;  // absent for problems that are not kept (bad path, no loader, a cycle)
    };

    Found lookup(std::type_index type, std::string_view path);
    Found lookupNormalised(std::type_index type, std::string_view path);
    std::shared_ptr<const void> loadErased(std::type_index type, std::string_view path);
    void fill(Entry& entry, const ErasedLoader& loader, bool detailed, const std::string& key);

    std::filesystem::path root_;
    ContentErrors& errors_;
    std::map<std::type_index, ErasedLoader> loaders_;
    std::map<std::type_index, bool> detailed_;
    std::map<std::pair<std::type_index, std::string>, Entry> cache_;

    /// Hashes a path as asked, before it is normalised.
    struct AskedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    using AskedPaths = std::unordered_map<std::string, Entry*, AskedHash, std::equal_to<>>;  // into cache_, which keeps every entry
    /// Loaded entries by type and by the path exactly as asked: instances of a template ask for
    /// the same few paths again and again, and normalising one builds a path of parts.
    std::unordered_map<std::type_index, AskedPaths> asked_;
};

}  // namespace engine::content
