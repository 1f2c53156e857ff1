#pragma once

// The few models the town makes itself, for objects the kit has no recipe for.

#include <string>
#include <vector>

#include "Recipe.h"

namespace bly::town {

/// "accident_site", "toll_gate" and its "toll_barrier", "container", "crane", "haystack", and the
/// hospital garage's "garage_shell", "garage_door", "garage_inside" and "garage_hook".
const std::vector<std::string>& TownModelNames();
content::Model BuildTownModel(const std::string& name, const content::Palette& palette);

}  // namespace bly::town
