/*
 * Finds the asset and data folders from the executable's place and the environment, and sets the C
 * allocator's thresholds for the process.
 */
#include "app/Paths.h"

#include <malloc.h>

#include <cstdlib>
#include <system_error>

namespace bly {

std::filesystem::path BuiltAssetsDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::current_path() : self.parent_path();
    // A build keeps them beside the executable; an installed tree puts them under share/ beside bin/.
    const std::filesystem::path built = folder / "assets";
    // An executable in /usr/bin gives /usr/share/bly/assets.
    const std::filesystem::path installed = folder.parent_path() / "share/bly/assets";
    // The installed folder needs to exist to be chosen; with neither present the build path is
    // returned, and the caller meets the missing files.
    if (!std::filesystem::is_directory(built, error) && std::filesystem::is_directory(installed, error)) {
        return installed;
    }
    return built;
}

std::filesystem::path DefaultDataDir() {
    // An empty variable counts as unset.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "bly";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/bly";
}

void TuneAllocator() {
    // Free memory at the heap's top is kept up to 1 GiB, and blocks under 32 MiB come from the
    // heap instead of their own mappings.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

}  // namespace bly
