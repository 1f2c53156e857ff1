#pragma once

// The whole town from its inputs, as files below the assets folder. Same inputs, same bytes.

#include <filesystem>
#include <map>
#include <string>

#include "town/Templates.h"

namespace bly::town {

struct TownInputs {
    std::filesystem::path Plan, Palette, TownPalette, KitTown;
    Components Use;
};

/// Relative path below the assets folder -> contents.
using TownFiles = std::map<std::string, std::string>;

/// Throws `std::runtime_error` naming the file and the problem.
TownFiles MakeTown(const TownInputs& in);

}  // namespace bly::town
