#pragma once

#include <filesystem>

namespace bly {

/// "assets" beside the running executable, or share/bly/assets of the tree it is installed in, whatever the current
/// folder.
std::filesystem::path BuiltAssetsDir();
/// $XDG_DATA_HOME/bly, or ~/.local/share/bly.
std::filesystem::path DefaultDataDir();
/// Sets the allocator so that freed memory is kept for reuse: returning it to the system made frames three times
/// as long.
void TuneAllocator();

}  // namespace bly
