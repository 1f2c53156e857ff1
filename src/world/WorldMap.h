#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Json.h"
#include "world/ZoCellData.h"
#include "world/ZoTypes.h"

namespace bly {

/// The table of cell records by cell key, and the reading of map documents into it.
///
/// A map is named by a file name such as "Assets\Zo\Maps\map.zo": the map name is what follows the last '/' or '\',
/// and the document is the asset "maps/<map name cut before its last '.'>.json". Sub-levels name theirs the same way.
/// A broken document or cell is logged with its name and skipped; the rest is read.
class WorldMap {
public:
    using Record = std::shared_ptr<ZoCellData>;

    /// "Assets\Zo\Maps\map.zo" -> "map.zo".
    static std::string MapName(std::string_view fileName);
    /// "map.zo" -> "map"; a name without '.' is its own resource.
    static std::string ResourceName(std::string_view mapName);
    static std::string AssetFile(std::string_view fileName) {
        return "maps/" + ResourceName(MapName(fileName)) + ".json";
    }

    /// Reads the main document and its sub-levels into the table. False when the main document could not be read.
    bool Load(std::string_view fileName);
    /// Reads one document's "Cells" into the table; keys are moved by `sublevel` when one is given.
    void LoadCells(const Json& cells, const std::shared_ptr<const ZoSubLevel>& sublevel, std::string_view document);

    const std::string& Name() const { return _mapName; }
    int Version() const { return _version; }
    const std::vector<std::shared_ptr<const ZoSubLevel>>& SubLevels() const { return _subLevels; }

    ZoCellData* Find(const std::string& key) const;
    ZoCellData* Find(Grid::Coord c) const { return Find(Grid::Key(c)); }
    Record FindShared(const std::string& key) const;
    /// Adds a record under a key the table lacks (the procedural choice); returns the record of the key.
    ZoCellData& Add(const std::string& key, int templateId);
    const std::unordered_map<std::string, Record>& Cells() const { return _cells; }
    void Clear();

private:
    std::unordered_map<std::string, Record> _cells;
    std::vector<std::shared_ptr<const ZoSubLevel>> _subLevels;
    std::string _mapName;
    int _version = 0;
};

}  // namespace bly
