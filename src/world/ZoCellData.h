#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bly {

class ZoCell;

/// A map document or one of its records breaks the format; the text says how.
struct MapFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One placed object of a cell: [idx, prefabid, x, z, yaw, (y, rotX, rotZ), (custom)].
struct ZoAssetData {
    int idx = 0;
    int prefabid = 0;
    int pos0 = 0;  ///< local x, whole metres
    int pos1 = 0;  ///< local z
    int pos2 = 0;  ///< local y (height)
    int rot = 0;   ///< yaw, whole degrees
    int rot1 = 0;  ///< about x
    int rot2 = 0;  ///< about z
    /// The object kind's own element; null when the record has none.
    std::shared_ptr<const Json> custom;

    ZoAssetData();
    ~ZoAssetData();
    ZoAssetData(const ZoAssetData&);
    ZoAssetData& operator=(const ZoAssetData&);

    /// Throws `MapFormatError` for a list of fewer than five numbers.
    void SetData(const Json& record);
    /// 5, 6, 8 or 9 elements: the optional ones only when needed.
    Json GetData() const;
    bool HasCustom() const;

    /// The custom element is not compared.
    bool operator==(const ZoAssetData& other) const;
};

/// One pedestrian waypoint: [id, x, z, next id...]. Its height is not stored.
struct ZoNPCData {
    int id = 0;
    int posx = 0;
    int posz = 0;
    int posy = 0;
    std::vector<int> targets;

    void SetData(const Json& record);
    Json GetData() const;
};

/// A further map document laid into the main grid so that its anchor cell lands on the attach cell.
struct ZoSubLevel {
    std::string Name;
    Vec2 AttachLocation{0};
    Vec2 AnchorLocation{0};
    bool LoadCells = false;
    bool LoadAssets = false;

    /// Throws `MapFormatError` without a text "name" or two-number "attach" and "anchor".
    explicit ZoSubLevel(const Json& sublevel);
    ZoSubLevel() = default;

    /// A key of the sub-level's grid in the main grid: + attach - anchor. The key is returned as it is when it is
    /// not a cell key.
    std::string GetKey(const std::string& key) const;
    std::string GetReverseKey(const std::string& key) const;
};

/// The map record of one cell. Records live for the whole drive: a cell made procedurally keeps its template.
struct ZoCellData {
    int prefabid = 0;
    /// The loaded cell of this key; null while it is not loaded.
    Ref<ZoCell> cell;
    bool destinations = false;
    int altitude = 0;
    /// Snow falls here rather than rain: the weather a drive that starts in this cell begins with, before it crosses
    /// a weather zone.
    bool snow = false;
    /// Per destination marker of the template, the `idx` of its placed object; negative for none.
    std::vector<int> destassets;
    std::vector<ZoAssetData> assets;
    std::vector<ZoNPCData> npctargets;
    int maxnpcs = 0;
    int minnpcs = 0;
    /// The sub-level whose document last set the record; null for the main map.
    std::shared_ptr<const ZoSubLevel> sublevel;

    explicit ZoCellData(int templateId = 0, ZoCell* loaded = nullptr);

    /// Replaces the content from a cell object. Throws `MapFormatError`; the record is then left as it was.
    void SetData(const Json& cellObject);
    Json GetData() const;
    /// The template id in decimal.
    std::string ToString() const { return std::to_string(prefabid); }
};

namespace MapJson {
/// A whole number from a number (rounded, halves to even) or a decimal text; `fallback` for anything else.
int TolerantInt(const Json& value, int fallback = 0);
/// A number element of a record; throws `MapFormatError` for anything else.
int RecordInt(const Json& value);
}  // namespace MapJson

}  // namespace bly
