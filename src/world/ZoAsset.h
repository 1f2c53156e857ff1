#pragma once

#include "platform/core/Json.h"
#include "platform/scene/Component.h"
#include "world/ZoTypes.h"

namespace bly {

/// Base of every object a map places in a cell: buildings, trees, signs, parked cars, patient sites, hospitals...
/// Instances are pooled by `PrefabId`: they move between an inactive, unparented pool and the cells, and are never
/// destroyed during a drive.
class ZoAsset : public Component {
public:
    int PrefabId = 0;
    ZoAssetType Type = ZoAssetType::Misc;
    ZoDrawDistance DrawDistance = ZoDrawDistance::Near;
    bool FreeSnap = false;  ///< For the authoring tools.

    static void Describe(Schema& s);

    /// The index of the object in its cell, from its map record.
    int Idx() const { return _idx; }
    void SetIdx(int idx) { _idx = idx; }

    /// The custom element to write into the object's map record; null for none.
    virtual Json SerializeCustom() const;
    /// Applies the custom element of the map record at every placement; null when the record has none.
    virtual void DeSerializeCustom(const Json* custom);
    /// Shows or hides the object; the base switches its scene object.
    virtual void Show(bool visible);

private:
    int _idx = 0;
};

}  // namespace bly
