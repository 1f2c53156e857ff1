#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.h"
#include "world/ZoTypes.h"

namespace bly {

class SceneObject;
class Schema;
class ZoAsset;
class ZoCell;
struct ZoAssetData;
struct ZoCellData;

/// A normal object template and its cheaper partner for low quality.
struct ZoQualityData {
    Ref<ZoAsset> Normal;
    Ref<ZoAsset> Low;
    static void Describe(Schema& s);
};

/// The run-time pair: with quality q above 0, instance c of a cell (counted from 0) is normal when c mod (q + 1) is 0.
class ZoQuality {
public:
    ZoQuality(int normal, int low) : _normalPrefabId(normal), _lowPrefabId(low) {}
    void Reset() { _count = 0; }
    int GetNextPrefabId(int q);

private:
    int _normalPrefabId;
    int _lowPrefabId;
    int _count = 0;
};

/// The placed-object templates by id and kind, their pools of inactive, unparented instances, and the placement of
/// a loaded cell's objects from its record. No instance is destroyed while the drive runs.
class AssetPool {
public:
    void Register(const std::vector<Ref<ZoAsset>>& templates, const std::vector<ZoQualityData>& quality);
    void Clear();

    int Quality() const { return _zoQuality; }
    void SetQuality(int q) { _zoQuality = q; }

    /// An active instance for a template id after the quality choice; null when no template has the id.
    ZoAsset* GetCellAsset(int id);
    /// An active instance of the template at `seed` mod n of a kind; null when the kind has none.
    ZoAsset* GetRandomCellAsset(ZoAssetType type, uint32_t seed);
    /// Places every object of the record in the cell and hands the destination markers their objects.
    void SpawnCellAssets(ZoCell& cell, const ZoCellData& record);
    /// Places one object; false when its template is unknown.
    bool SpawnAsset(ZoCell& cell, const ZoAssetData& record);
    /// Takes back every object of a cell that is being released.
    void ReleaseAssets(const ZoCell& cell);

    /// Instances made so far, pooled or placed; for tests and the benchmark.
    int InstanceCount() const { return _instances; }
    size_t PooledCount(int id) const;

private:
    ZoAsset* Take(int id);
    void Return(ZoAsset& asset);

    std::map<ZoAssetType, std::vector<Ref<ZoAsset>>> _assetPrefabs;
    std::unordered_map<int, std::vector<Ref<ZoAsset>>> _assetCache;
    std::unordered_map<int, Ref<ZoAsset>> _asset2Prefab;
    std::unordered_map<int, ZoQuality> _assetQuality;
    int _zoQuality = 0;
    int _instances = 0;
};

}  // namespace bly
