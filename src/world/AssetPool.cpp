/*
 * Lends placed objects to road cells and takes them back, so that instances are reused. A request
 * passes the quality choice, then `Take` pops an idle instance of the resulting id or clones its
 * template; `SpawnAsset` poses it under the cell, and `Return` later files it in `_assetCache`
 * again. Templates have to be registered before anything can be taken.
 */
#include "world/AssetPool.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoCellData.h"
#include "world/ZoDestination.h"

namespace bly {

void ZoQualityData::Describe(Schema& s) {
    s.Required("Normal", &ZoQualityData::Normal).Required("Low", &ZoQualityData::Low);
}

// With q = 2 the counts 0, 1, 2, 3 give normal, low, low, normal. Quality 0 returns early and does
// not advance the count.
int ZoQuality::GetNextPrefabId(int q) {
    if (q == 0) return _normalPrefabId;
    const int c = _count++;
    return c % (q + 1) == 0 ? _normalPrefabId : _lowPrefabId;
}

// Quality pairs are replaced on each call, while templates add to those already held. A pair
// missing either half is dropped, so its object is then always taken as asked for.
void AssetPool::Register(const std::vector<Ref<ZoAsset>>& templates, const std::vector<ZoQualityData>& quality) {
    _assetQuality.clear();
    for (const ZoQualityData& pair : quality)
        if (pair.Normal && pair.Low)
            _assetQuality.insert_or_assign(pair.Normal->PrefabId, ZoQuality(pair.Normal->PrefabId, pair.Low->PrefabId));
    for (const Ref<ZoAsset>& asset : templates) {
        if (!asset) continue;
        _assetPrefabs[asset->Type].push_back(asset);
        _asset2Prefab[asset->PrefabId] = asset;
    }
}

// Destroys idle instances only: those placed in cells are not in the cache and stay alive. The
// templates stay registered too.
void AssetPool::Clear() {
    for (auto& [id, pool] : _assetCache)
        for (const Ref<ZoAsset>& asset : pool)
            if (asset) Destroy(&asset->Object());
    _assetCache.clear();
}

ZoAsset* AssetPool::Take(int id) {
    std::vector<Ref<ZoAsset>>& pool = _assetCache[id];
    while (!pool.empty() && !pool.back()) pool.pop_back();  // destroyed from outside: forget it
    if (pool.empty()) {
        const auto found = _asset2Prefab.find(id);
        if (found == _asset2Prefab.end() || !found->second) return nullptr;
        SceneObject& made = InstantiateInactive(found->second->Object());
        ZoAsset* asset = made.Get<ZoAsset>();
        if (!asset) return nullptr;
        // A new clone goes through the pool as well, so new and reused instances leave by the same
        // steps below.
        pool.emplace_back(asset);
        ++_instances;
    }
    ZoAsset* asset = pool.back().Get();
    pool.pop_back();
    asset->Object().SetActive(true);
    return asset;
}

ZoAsset* AssetPool::GetCellAsset(int id) {
    if (const auto pair = _assetQuality.find(id); pair != _assetQuality.end())
        id = pair->second.GetNextPrefabId(_zoQuality);
    return Take(id);
}

// Picks by registration order, so a seed gives the same template as long as that order holds; seed
// 7 among 3 templates takes index 1. The quality choice is not applied.
ZoAsset* AssetPool::GetRandomCellAsset(ZoAssetType type, uint32_t seed) {
    const auto found = _assetPrefabs.find(type);
    if (found == _assetPrefabs.end() || found->second.empty()) return nullptr;
    const Ref<ZoAsset>& chosen = found->second[seed % found->second.size()];
    return chosen ? Take(chosen->PrefabId) : nullptr;
}

void AssetPool::SpawnCellAssets(ZoCell& cell, const ZoCellData& record) {
    // Counting restarts for each cell, so which objects come out normal or low depends on the
    // record's order and not on the cells loaded before.
    for (auto& [id, pair] : _assetQuality) pair.Reset();
    for (const ZoAssetData& asset : record.assets) SpawnAsset(cell, asset);
    if (!record.destinations) return;
    // Runs after the objects are placed, because the markers look them up in the cell. The shorter
    // list sets the end, and a negative index leaves its marker untouched.
    for (size_t i = 0; i < record.destassets.size() && i < cell.Destinations.size(); ++i) {
        const int idx = record.destassets[i];
        if (idx < 0 || !cell.Destinations[i]) continue;
        cell.Destinations[i]->Asset = cell.GetAsset(idx);
    }
}

bool AssetPool::SpawnAsset(ZoCell& cell, const ZoAssetData& record) {
    ZoAsset* asset = GetCellAsset(record.prefabid);
    if (!asset) return false;
    asset->SetIdx(record.idx);
    SceneObject& object = asset->Object();
    object.SetParent(&cell.Object(), false);
    // The record keeps height last: positions 10, 20, 3 become the vector (10, 3, 20). The pose is
    // local to the cell, hence the parent is set first.
    object.SetLocalPose(
        Vec3(static_cast<float>(record.pos0), static_cast<float>(record.pos2), static_cast<float>(record.pos1)),
        FromEuler(
            Vec3(static_cast<float>(record.rot1), static_cast<float>(record.rot), static_cast<float>(record.rot2))));
    asset->DeSerializeCustom(record.custom.get());
    asset->Show(true);
    cell.AddAsset(*asset);
    return true;
}

// The cell's own list is left as it is, so it still names these objects until the cell is reset.
void AssetPool::ReleaseAssets(const ZoCell& cell) {
    for (const Ref<ZoAsset>& ref : cell.Assets())
        if (ZoAsset* asset = ref.Get()) Return(*asset);
}

void AssetPool::Return(ZoAsset& asset) {
    asset.Object().SetParent(nullptr, false);
    asset.Object().SetActive(false);
    _assetCache[asset.PrefabId].emplace_back(&asset);
}

// References to instances destroyed elsewhere still count until `Take` drops them.
size_t AssetPool::PooledCount(int id) const {
    const auto found = _assetCache.find(id);
    return found == _assetCache.end() ? 0 : found->second.size();
}

}  // namespace bly
