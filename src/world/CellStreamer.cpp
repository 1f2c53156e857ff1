/*
 * Loads road cells on demand and recycles them. `GetCell` returns the loaded cell or finds or
 * creates its map record, draws a cell from that template's pool, sets it up and fills it through
 * the asset pool; `ReleaseCell` undoes this. The map record's pointer to its cell is what marks a
 * position as loaded, so both methods must keep it in step with `_visibleCells`.
 */
#include "world/CellStreamer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "world/AssetPool.h"
#include "world/CellTemplates.h"
#include "world/WorldMap.h"
#include "world/ZoCell.h"

namespace bly {

ZoCell* CellStreamer::GetCell(int x, int y, int lanes, ZoDirection entry) {
    const std::string key = Grid::Key(x, y);
    const uint32_t seed = CellTemplates::CalcRandomSeed(x, y, _mapSeed);
    WorldMap::Record record = _map.FindShared(key);
    if (record && record->cell) return record->cell.Get();
    if (!record) {
        const int id = _templates.GetEntryCell(lanes, entry, seed);
        if (id < 0) {
            Log::Error("ZoManager: no cell template to build {}", key);
            return nullptr;
        }
        // The choice is stored in the map, so later visits find the record and get the same
        // template, whatever `lanes` and `entry` they pass.
        _map.Add(key, id);
        record = _map.FindShared(key);
    }
    std::vector<Ref<ZoCell>>& pool = _cellCache[record->prefabid];
    while (!pool.empty() && !pool.back()) pool.pop_back();
    if (pool.empty()) {
        const ZoCell* original = _templates.Find(record->prefabid);
        if (!original) {
            Log::Error("ZoManager: cell {} names the template id {}, which no template has", key, record->prefabid);
            return nullptr;
        }
        SceneObject& made = InstantiateInactive(original->Object(), _parent);
        ZoCell* cell = made.Get<ZoCell>();
        if (!cell) return nullptr;
        pool.emplace_back(cell);
        ++_instances;
    }
    ZoCell& cell = *pool.back();
    pool.pop_back();
    // Position, name and destinations are set while the cell is still inactive. The listener is
    // called last, when the objects are in place and the cell is in the loaded list.
    cell.Initialize(x, y, _origin.X, _origin.Y, record->altitude, seed, record);
    cell.Object().Name = key;
    cell.SetEnableDestinations(record->destinations);
    cell.Object().SetActive(true);
    record->cell = &cell;
    _assets.SpawnCellAssets(cell, *record);
    _visibleCells.emplace_back(&cell);
    if (OnCellLoaded) OnCellLoaded(cell);
    return &cell;
}

void CellStreamer::ReleaseCell(ZoCell& cell) {
    cell.Object().SetActive(false);
    cell.Object().Name = "_cached_";
    ZoCellData* record = cell.Record();
    // Cleared only if the record still points at this cell; otherwise another cell's load mark
    // would be lost.
    if (record && record->cell.Get() == &cell) record->cell = nullptr;
    _assets.ReleaseAssets(cell);
    if (OnCellReleased) OnCellReleased(cell);
    // Read before the reset, while the cell still has its record, so it returns to the pool
    // `GetCell` draws from.
    const int id = record ? record->prefabid : cell.PrefabId;
    cell.Reset();
    _cellCache[id].emplace_back(&cell);
    std::erase_if(_visibleCells, [&](const Ref<ZoCell>& loaded) { return loaded.Get() == &cell || !loaded; });
}

bool CellStreamer::IsCellVisible(const std::string& key) const {
    const ZoCellData* record = _map.Find(key);
    return record && record->cell;
}

Vec3 CellStreamer::SetWorldOrigin(int x, int y) {
    if (x == _origin.X && y == _origin.Y) return Vec3(0);
    // Grid y runs along world x and grid x along world z, both reversed: moving the origin from
    // (0, 0) to (1, 0) shifts by minus one cell size in z. Pooled cells are skipped, as
    // `Initialize` gives them the current origin.
    const Vec3 shift{static_cast<float>(_origin.Y - y) * Grid::CellSize, 0,
                     static_cast<float>(_origin.X - x) * Grid::CellSize};
    _origin = {x, y};
    for (const Ref<ZoCell>& cell : _visibleCells)
        if (cell) cell->ResetOrigin(x, y);
    return shift;
}

void CellStreamer::ReleaseAll() {
    // Works on a copy, because `ReleaseCell` erases from `_visibleCells` during the loop.
    const std::vector<Ref<ZoCell>> loaded = _visibleCells;
    for (const Ref<ZoCell>& cell : loaded)
        if (cell) ReleaseCell(*cell);
    _visibleCells.clear();
}

// Loaded cells are not in the pools, so `ReleaseAll` has to run first for them to be destroyed as
// well.
void CellStreamer::DestroyPools() {
    for (auto& [id, pool] : _cellCache)
        for (const Ref<ZoCell>& cell : pool)
            if (cell) Destroy(&cell->Object());
    _cellCache.clear();
    _origin = {};
}

}  // namespace bly
