#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.h"
#include "world/ZoTypes.h"

namespace bly {

class ZoCell;

/// The registry of cell templates by template id, and the procedural choice of a template for a grid cell that the
/// map does not name. Templates are read here, never instantiated.
class CellTemplates {
public:
    /// Registers in order; a second template with a registered id is logged, naming both, and ignored.
    void Register(const std::vector<Ref<ZoCell>>& templates);
    void Clear();

    /// Null for an id no template has; that is logged once per id.
    const ZoCell* Find(int id) const;
    bool Has(int id) const { return _byId.contains(id); }
    const std::unordered_map<int, Ref<ZoCell>>& All() const { return _byId; }

    /// The template ids with `lanes` lane entries on `entry`, in registration order.
    const std::vector<int>& WithEntry(int lanes, ZoDirection entry) const;
    /// One of those chosen by `seed`. When there are none, any template open on `entry` stands in (logged), then
    /// any template at all; -1 when there is no template.
    int GetEntryCell(int lanes, ZoDirection entry, uint32_t seed) const;

    /// The cell seed: the sum of the four little-endian words of the key's MD5 digest, XOR the map seed.
    static uint32_t CalcRandomSeed(int x, int y, uint32_t mapSeed);

private:
    std::unordered_map<int, Ref<ZoCell>> _byId;
    std::vector<int> _order;
    /// Lane count -> side index -> template ids.
    std::map<int, std::array<std::vector<int>, 4>> _line2entry;
    mutable std::set<int> _reportedMissing;
};

}  // namespace bly
