/*
 * Reads map documents into one table of cell records and answers lookups by cell key. Load takes
 * the main document first and then each listed sub-level, whose keys are moved before they enter
 * the same table. Records are shared pointers, so a holder keeps its record after the table drops
 * it. Errors are logged where they occur, and only an unreadable main document makes Load fail.
 */
#include "world/WorldMap.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace bly {

std::string WorldMap::MapName(std::string_view fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string WorldMap::ResourceName(std::string_view mapName) {
    // Only the last '.' counts: "a.b.zo" gives "a.b".
    const size_t dot = mapName.rfind('.');
    return std::string(dot == std::string_view::npos ? mapName : mapName.substr(0, dot));
}

namespace {

std::optional<Json> ReadDocument(std::string_view fileName) {
    const std::string file = WorldMap::AssetFile(fileName);
    try {
        Json document = ReadJsonAsset(file);
        // The format error thrown here is caught just below, so a wrong shape and a failed read
        // end alike: one log line and an empty result.
        if (!document.is_object() || !document.contains("Cells") || !document["Cells"].is_object())
            throw MapFormatError("a map needs \"Cells\" as an object");
        return document;
    } catch (const std::exception& error) {
        Log::Error("ZoManager: map {} ({}) skipped: {}", fileName, file, error.what());
        return {};
    }
}

}  // namespace

bool WorldMap::Load(std::string_view fileName) {
    // Set before reading, so the name changes even when Load returns false. Load does not empty
    // the cell table; that is left to Clear.
    _mapName = MapName(fileName);
    const std::optional<Json> document = ReadDocument(fileName);
    if (!document) return false;
    LoadCells((*document)["Cells"], nullptr, _mapName);
    if (const auto version = document->find("version"); version != document->end())
        _version = MapJson::TolerantInt(*version);
    if (const auto list = document->find("SubLevels"); list != document->end() && list->is_array()) {
        _subLevels.clear();
        for (const Json& entry : *list) {
            try {
                auto sublevel = std::make_shared<ZoSubLevel>(entry);
                // The flags do not limit loading: every listed sub-level is read whole.
                sublevel->LoadCells = sublevel->LoadAssets = true;
                if (const std::optional<Json> part = ReadDocument(sublevel->Name))
                    LoadCells((*part)["Cells"], sublevel, sublevel->Name);
                // A sub-level whose document could not be read is still listed; only one whose
                // entry is malformed is left out.
                _subLevels.push_back(std::move(sublevel));
            } catch (const MapFormatError& error) {
                Log::Error("ZoManager: map {}: sub-level {} skipped: {}", _mapName, WriteJson(entry), error.what());
            }
        }
    }
    return true;
}

void WorldMap::LoadCells(const Json& cells, const std::shared_ptr<const ZoSubLevel>& sublevel,
                         std::string_view document) {
    for (const auto& [key, cellObject] : cells.items()) {
        const std::string moved = sublevel ? sublevel->GetKey(key) : key;
        if (!Grid::ParseKey(moved)) {
            Log::Error("ZoManager: map {}: cell key \"{}\" skipped: not a cell key", document, key);
            continue;
        }
        // Creates an empty slot for a new key. For a known key the existing record is filled again
        // in place, so a later document acts on the same object that earlier holders share.
        Record& record = _cells[moved];
        const bool isNew = !record;
        if (isNew) record = std::make_shared<ZoCellData>();
        try {
            record->SetData(cellObject);
            record->sublevel = sublevel;
        } catch (const MapFormatError& error) {
            Log::Error("ZoManager: map {}: cell {} skipped: {}", document, key, error.what());
            // Removes the slot made above, so a failed new cell leaves no entry; a record that
            // existed before stays in the table.
            if (isNew) _cells.erase(moved);
        }
    }
}

ZoCellData* WorldMap::Find(const std::string& key) const {
    const auto found = _cells.find(key);
    return found == _cells.end() ? nullptr : found->second.get();
}

WorldMap::Record WorldMap::FindShared(const std::string& key) const {
    const auto found = _cells.find(key);
    return found == _cells.end() ? nullptr : found->second;
}

ZoCellData& WorldMap::Add(const std::string& key, int templateId) {
    Record& record = _cells[key];
    // For a key already present, templateId is ignored.
    if (!record) record = std::make_shared<ZoCellData>(templateId);
    return *record;
}

void WorldMap::Clear() {
    // Others may still hold these records, so each one's cell pointer is nulled before the table
    // lets go.
    for (auto& [key, record] : _cells) record->cell = nullptr;
    _cells.clear();
}

}  // namespace bly
