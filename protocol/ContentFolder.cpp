/*
 * Chooses the folder that content is read from. contentFolder collects the inputs (environment,
 * /proc link, two compiled-in paths), and findContentFolder decides from those and the file
 * system. liesUnder tells a program still in its build tree from one placed elsewhere.
 */
#include "protocol/ContentFolder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace protocol {

namespace {

/// True when `path` is `folder` or lies under it, after both are made absolute and plain.
bool liesUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error || outer.empty()) return false;
    // Compares whole path parts, not characters: /a/build2 is not under /a/build, though its text
    // begins the same.
    const auto [innerEnd, outerEnd] = std::mismatch(inner.begin(), inner.end(), outer.begin(), outer.end());
    // "build/" ends in an empty part: a folder is still its own prefix.
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

}  // namespace

std::filesystem::path findContentFolder(const ContentSearch& search) {
    if (!search.overridden.empty()) return search.overridden;
    if (search.executable.empty()) return search.sourceContent;
    // /opt/x/bin/runner leads to /opt/x/share/runner/content.
    const std::filesystem::path installed =
        search.executable.parent_path().parent_path() / "share" / "runner" / "content";
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return installed;
    if (liesUnder(search.executable, search.buildTree)) return search.sourceContent;
    return installed;
}

std::filesystem::path contentFolder() {
    ContentSearch search;
    if (const char* const overridden = std::getenv("RUNNER_CONTENT_DIR")) search.overridden = overridden;
    std::error_code error;
    // When the link cannot be read the path stays empty, and findContentFolder then takes the
    // source tree's content unless an override is set.
    search.executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) search.executable.clear();
    search.buildTree = RUNNER_BUILD_TREE;
    search.sourceContent = RUNNER_SOURCE_CONTENT;
    return findContentFolder(search);
}

}  // namespace protocol
