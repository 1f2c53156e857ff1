/*
 * Indexes cell templates by id and by the lane count of each open side, then picks one for a grid
 * position from a seed. `Register` fills the three indexes together, and `GetEntryCell` reads them
 * with ever looser conditions. The seed from `CalcRandomSeed` depends only on position and map
 * seed, so the same templates in the same order give the same road.
 */
#include "world/CellTemplates.h"

#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "world/ZoCell.h"

namespace bly {

void CellTemplates::Register(const std::vector<Ref<ZoCell>>& templates) {
    for (const Ref<ZoCell>& ref : templates) {
        const ZoCell* cell = ref.Get();
        if (!cell) continue;
        if (const auto found = _byId.find(cell->PrefabId); found != _byId.end()) {
            Log::Error("Duplicate PrefabId: {} vs. {}", cell->Object().Name, found->second->Object().Name);
            continue;
        }
        _byId.emplace(cell->PrefabId, ref);
        _order.push_back(cell->PrefabId);
        // A template is listed once for each open side: one with two lanes in on the north and one
        // on the east appears under both counts.
        for (ZoDirection side : SideOrder) {
            if (!cell->IsExit(side)) continue;
            const int lanes = ZoCell::LaneCount(cell->TrafficEntries(side));
            _line2entry[lanes][SideIndex(side)].push_back(cell->PrefabId);
        }
    }
}

void CellTemplates::Clear() {
    _byId.clear();
    _order.clear();
    _line2entry.clear();
    _reportedMissing.clear();
}

const ZoCell* CellTemplates::Find(int id) const {
    const auto found = _byId.find(id);
    if (found != _byId.end() && found->second) return found->second.Get();
    // `insert` reports true only the first time, which keeps repeated lookups from flooding the
    // log. A template that has since been destroyed counts as missing too.
    if (_reportedMissing.insert(id).second) Log::Error("ZoManager: no cell template has the id {}", id);
    return nullptr;
}

const std::vector<int>& CellTemplates::WithEntry(int lanes, ZoDirection entry) const {
    static const std::vector<int> none;
    const int side = SideIndex(entry);
    const auto found = _line2entry.find(lanes);
    // The side is tested before it is used as an index, and the shared empty list lets a reference
    // be returned in every case.
    return side < 0 || found == _line2entry.end() ? none : found->second[side];
}

int CellTemplates::GetEntryCell(int lanes, ZoDirection entry, uint32_t seed) const {
    const std::vector<int>& list = WithEntry(lanes, entry);
    if (!list.empty()) return list[seed % list.size()];
    Log::Error("ZoManager: no cell template has {} lanes entering on {}; using another", lanes, SideName(entry));
    std::vector<int> open;
    // Walks `_order` because the iteration order of `_byId` is unspecified and would make the pick
    // unpredictable.
    for (int id : _order)
        if (_byId.at(id)->IsExit(entry)) open.push_back(id);
    if (!open.empty()) return open[seed % open.size()];
    return _order.empty() ? -1 : _order[seed % _order.size()];
}

uint32_t CellTemplates::CalcRandomSeed(int x, int y, uint32_t mapSeed) {
    const std::string digest = Crypto::Md5(Grid::Key(x, y));
    uint32_t sum = 0;
    for (size_t word = 0; word + 4 <= digest.size(); word += 4) {
        uint32_t value = 0;
        // Bytes 01 02 00 00 give 0x0201, or 513. The cast to `uint8_t` stops a signed char above
        // 0x7F from spreading its sign into the higher bytes.
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(digest[word + i])) << (8 * i);
        // Unsigned addition wraps at 32 bits by definition, so overflow is part of the result.
        sum += value;
    }
    return sum ^ mapSeed;
}

}  // namespace bly
