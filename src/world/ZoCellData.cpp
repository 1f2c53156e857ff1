/*
 * Turns the JSON records of a map into cells, placed objects, waypoints and sub-levels, and the
 * first three back into JSON. Reading runs from the top down: a cell's `SetData` calls that of
 * each object and waypoint, and these take their elements through the strict `RecordInt`, while a
 * cell's plain fields go through the lenient `TolerantInt`. Each `SetData` fills locals and
 * commits them at the end, so a throw leaves the old content in place. `GetData` writes optional
 * parts only when they carry something. Sub-levels also translate cell keys between their own grid
 * and the main one.
 */
#include "world/ZoCellData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "world/ZoCell.h"
#include "world/ZoTypes.h"

namespace bly {

namespace MapJson {

namespace {
// Clamps before the cast, because converting a double outside the range of int is undefined: 3e9
// becomes 2147483647. Halves go to the even side, so 2.5 gives 2 and 3.5 gives 4.
int Round32(double number) {
    // The default rounding mode takes halves to the even neighbour.
    const double whole = std::nearbyint(number);
    return static_cast<int>(
        std::clamp<double>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

int TolerantInt(const Json& value, int fallback) {
    if (value.is_number()) return Round32(value.get<double>());
    if (value.is_string()) {
        try {
            size_t used = 0;
            const std::string& text = value.get_ref<const std::string&>();
            const double number = std::stod(text, &used);
            // The whole text has to be consumed: "12" gives 12, but "12a" stops after two of its
            // three characters and yields the fallback. `std::stod` throws on text without a
            // number or out of range, which ends in the fallback as well.
            if (used == text.size()) return Round32(number);
        } catch (const std::exception&) {
        }
    }
    return fallback;
}

int RecordInt(const Json& value) {
    // JSON true and false are not numbers to the library, so they throw here too.
    if (!value.is_number()) throw MapFormatError("expected a number, found " + WriteJson(value));
    return Round32(value.get<double>());
}

}  // namespace MapJson

using MapJson::RecordInt;
using MapJson::TolerantInt;

// With the copy operations declared, the type gets no implicit move, so `std::move` on a record
// copies it. Copies share one custom element, which is const for that reason.
ZoAssetData::ZoAssetData() = default;
ZoAssetData::~ZoAssetData() = default;
ZoAssetData::ZoAssetData(const ZoAssetData&) = default;
ZoAssetData& ZoAssetData::operator=(const ZoAssetData&) = default;

// The length alone tells which optional elements are there. Five elements have none, six or seven
// carry the custom element at index 5, eight carry height and two tilts, and nine or more add the
// custom element at index 8. Fields without an element end up 0 or null, whatever the object held
// before.
void ZoAssetData::SetData(const Json& record) {
    if (!record.is_array() || record.size() < 5)
        throw MapFormatError("an object record needs at least five numbers: " + WriteJson(record));
    ZoAssetData read;
    read.idx = RecordInt(record[0]);
    read.prefabid = RecordInt(record[1]);
    read.pos0 = RecordInt(record[2]);
    read.pos1 = RecordInt(record[3]);
    read.rot = RecordInt(record[4]);
    const size_t n = record.size();
    if (n >= 8) {
        read.pos2 = RecordInt(record[5]);
        read.rot1 = RecordInt(record[6]);
        read.rot2 = RecordInt(record[7]);
    }
    if (n == 6 || n == 7) read.custom = std::make_shared<const Json>(record[5]);
    if (n >= 9) read.custom = std::make_shared<const Json>(record[8]);
    *this = std::move(read);
}

Json ZoAssetData::GetData() const {
    Json record = Json::array({idx, prefabid, pos0, pos1, rot});
    // The three go out together even if just one is set, since a reader tells them from a custom
    // element by the length. A height of 2 without tilts gives eight elements, with 2, 0, 0 at the
    // end.
    if (pos2 != 0 || rot1 != 0 || rot2 != 0) {
        record.push_back(pos2);
        record.push_back(rot1);
        record.push_back(rot2);
    }
    if (HasCustom()) record.push_back(*custom);
    return record;
}

bool ZoAssetData::HasCustom() const {
    return custom != nullptr;
}

bool ZoAssetData::operator==(const ZoAssetData& o) const {
    return idx == o.idx && prefabid == o.prefabid && pos0 == o.pos0 && pos1 == o.pos1 && pos2 == o.pos2 &&
           rot == o.rot && rot1 == o.rot1 && rot2 == o.rot2;
}

// [4, 10, 12, 5, 6] is waypoint 4 at x 10, z 12, leading on to 5 and 6. Three elements make a
// waypoint without successors. `posy` goes back to 0, as the record has no height.
void ZoNPCData::SetData(const Json& record) {
    if (!record.is_array() || record.size() < 3)
        throw MapFormatError("a pedestrian waypoint needs at least three numbers: " + WriteJson(record));
    ZoNPCData read;
    read.id = RecordInt(record[0]);
    read.posx = RecordInt(record[1]);
    read.posz = RecordInt(record[2]);
    for (size_t i = 3; i < record.size(); ++i) read.targets.push_back(RecordInt(record[i]));
    *this = std::move(read);
}

Json ZoNPCData::GetData() const {
    Json record = Json::array({id, posx, posz});
    for (int target : targets) record.push_back(target);
    return record;
}

namespace {

Vec2 ReadPair(const Json& sublevel, const char* key) {
    const auto found = sublevel.find(key);
    if (found == sublevel.end() || !found->is_array() || found->size() != 2)
        throw MapFormatError(std::string("a sub-level needs \"") + key + "\" as a list of two numbers");
    return {static_cast<float>(RecordInt((*found)[0])), static_cast<float>(RecordInt((*found)[1]))};
}

/// The loader reads every sub-level whole whatever its flags say, so a flag that is not true or false (a 1, say)
/// must not cost the sub-level: a number counts by whether it is 0, anything else as false.
bool ReadFlag(const Json& sublevel, const char* key) {
    const auto found = sublevel.find(key);
    if (found == sublevel.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    return found->is_number() && found->get<double>() != 0;
}

// Moves a cell key by `add - subtract`. With attach (100, 50) and anchor (8, 2), cell (10, 4)
// lands on (102, 52); swapping the two arguments leads back to (10, 4).
std::string Shift(const std::string& key, Vec2 add, Vec2 subtract) {
    const std::optional<Grid::Coord> c = Grid::ParseKey(key);
    if (!c) return key;
    const auto whole = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    return Grid::Key(c->X + whole(add.x) - whole(subtract.x), c->Y + whole(add.y) - whole(subtract.y));
}

}  // namespace

ZoSubLevel::ZoSubLevel(const Json& sublevel) {
    if (!sublevel.is_object()) throw MapFormatError("a sub-level must be an object");
    const auto name = sublevel.find("name");
    if (name == sublevel.end() || !name->is_string()) throw MapFormatError("a sub-level needs a text \"name\"");
    Name = name->get<std::string>();
    AttachLocation = ReadPair(sublevel, "attach");
    AnchorLocation = ReadPair(sublevel, "anchor");
    LoadCells = ReadFlag(sublevel, "loadcells");
    LoadAssets = ReadFlag(sublevel, "loadassets");
}

std::string ZoSubLevel::GetKey(const std::string& key) const {
    return Shift(key, AttachLocation, AnchorLocation);
}

std::string ZoSubLevel::GetReverseKey(const std::string& key) const {
    return Shift(key, AnchorLocation, AttachLocation);
}

ZoCellData::ZoCellData(int templateId, ZoCell* loaded) : prefabid(templateId), cell(loaded) {}

// `cell` and `sublevel` are not part of the JSON and keep their values.
void ZoCellData::SetData(const Json& in) {
    if (!in.is_object()) throw MapFormatError("a cell must be an object");
    // Read everything first, so that a broken cell leaves the record as it was.
    const int id = in.contains("id") ? TolerantInt(in["id"]) : 0;
    const bool hasDst = in.contains("dst");
    // A "dst" that is present but not a list marks the cell as having destinations and keeps the
    // ids it already had. Without "dst" the ids are dropped.
    std::vector<int> dst = hasDst ? destassets : std::vector<int>{};
    if (hasDst && in["dst"].is_array()) {
        dst.clear();
        for (const Json& element : in["dst"]) dst.push_back(RecordInt(element));
    }
    const int alt = in.contains("alt") ? TolerantInt(in["alt"]) : 0;
    const bool snowy = in.contains("snow") && TolerantInt(in["snow"]) != 0;
    std::vector<ZoAssetData> readAssets;
    if (const auto list = in.find("assets"); list != in.end()) {
        if (!list->is_array()) throw MapFormatError("\"assets\" must be a list");
        for (const Json& record : *list) readAssets.emplace_back().SetData(record);
    }
    int low = 0, high = 0;
    std::vector<ZoNPCData> npcs;
    if (const auto found = in.find("npcs"); found != in.end()) {
        if (!found->is_object()) throw MapFormatError("\"npcs\" must be an object");
        // A missing "min" or "max" comes back as JSON null, which `TolerantInt` turns into 0.
        low = TolerantInt(found->value("min", Json()));
        high = TolerantInt(found->value("max", Json()));
        if (const auto targets = found->find("targets"); targets != found->end()) {
            if (!targets->is_array()) throw MapFormatError("\"npcs\".\"targets\" must be a list");
            for (const Json& record : *targets) npcs.emplace_back().SetData(record);
        }
    }
    // Nothing from here on throws, so the record changes as a whole or not at all.
    prefabid = id;
    destinations = hasDst;
    destassets = std::move(dst);
    altitude = alt;
    snow = snowy;
    assets = std::move(readAssets);
    minnpcs = low;
    maxnpcs = high;
    npctargets = std::move(npcs);
}

Json ZoCellData::GetData() const {
    Json out = Json::object();
    out["id"] = prefabid;
    // Written even when the list is empty, because the presence of "dst" is what sets
    // `destinations` on reading.
    if (destinations) out["dst"] = destassets;
    if (altitude != 0) out["alt"] = altitude;
    if (snow) out["snow"] = 1;
    if (!assets.empty()) {
        Json list = Json::array();
        for (const ZoAssetData& a : assets) list.push_back(a.GetData());
        out["assets"] = std::move(list);
    }
    if (!npctargets.empty()) {
        Json targets = Json::array();
        for (const ZoNPCData& t : npctargets) targets.push_back(t.GetData());
        out["npcs"] = Json{{"min", minnpcs}, {"max", maxnpcs}, {"targets", std::move(targets)}};
    }
    return out;
}

}  // namespace bly
