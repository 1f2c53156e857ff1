/*
 * Reads two palettes, the object catalogue and the plan, and returns the generated files in
 * memory, keyed by relative path. The catalogue is built before the plan, which takes it as an
 * input. The plan then yields one list of cell designs, and the template ids, the manager and the
 * maps are all made from that same list. An input that can't be read or parsed ends the build with
 * an exception, so no partial result is returned.
 */
#include "town/Town.h"

#include <fstream>
#include <sstream>

#include "Recipe.h"
#include "kit/GltfWriter.h"
#include "town/TownModels.h"
#include "town/TownPlan.h"

namespace bly::town {

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the parser's exceptions are caught and given the file's name; the error from ReadText
// already carries it and passes straight through.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    try {
        return nlohmann::json::parse(ReadText(file));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(1) + "\n";
}

// A model's text and, beside it, its buffer.
void AddModel(TownFiles& files, const std::string& name, const content::Model& model) {
    // WriteGltf fills this through the pointer; if it stays empty, no .bin entry is made.
    std::vector<uint8_t> buffer;
    files["models/town/" + name + ".gltf"] = content::WriteGltf(model, name + ".bin", &buffer);
    if (!buffer.empty()) files["models/town/" + name + ".bin"].assign(buffer.begin(), buffer.end());
}

}  // namespace

TownFiles MakeTown(const TownInputs& in) {
    // The kit's palette with the road's own materials beside it.
    nlohmann::json palette = ReadJson(in.Palette);
    const nlohmann::json own = ReadJson(in.TownPalette);
    // A material in both palettes takes the town's version, since the assignment replaces the
    // kit's entry.
    for (const auto& [name, material] : own.at("materials").items()) palette["materials"][name] = material;
    const content::Palette colours(palette, in.Palette.string());
    const ObjectCatalogue objects(ReadJson(in.KitTown));
    const TownPlan plan(ReadText(in.Plan), in.Plan.string(), objects);
    const std::vector<CellDesign> designs = plan.Designs();

    TownFiles files;
    for (const CellDesign& design : designs) {
        const LaneGraph lanes = BuildLanes(design);
        const CellShape shape = BuildCellShape(design, colours);
        // The template name already holds its folders, so a design "x" lands in
        // templates/town/cells/x.json.
        files["templates/" + CellTemplateName(design) + ".json"] =
            Dump(CellTemplate(design, TownPlan::TemplateId(designs, design), lanes, shape, in.Use));
        AddModel(files, design.Name(), shape.Visual);
        files["collision/town/" + design.Name() + ".json"] = CollisionDocument(shape).dump() + "\n";
    }
    for (const ObjectKind& kind : objects.All())
        files["templates/town/objects/" + kind.Name + ".json"] = Dump(ObjectTemplate(kind, in.Use));
    for (const std::string& name : TownModelNames()) AddModel(files, name, BuildTownModel(name, colours));
    for (const char* arrow : {"arrow_left", "arrow_right", "arrow_straight", "arrow_uturn"}) {
        AddModel(files, arrow, BuildArrow(arrow, colours));
        files["templates/town/arrows/" + std::string(arrow) + ".json"] = Dump(ArrowTemplate(arrow, in.Use));
    }
    // Takes the same designs list that gave the cell templates their ids.
    files["templates/town/manager.json"] = Dump(ManagerTemplate(designs, objects));
    // The maps are data the game reads, never a page anyone edits: without indentation they take a third the room.
    for (const auto& [name, document] : plan.MapDocuments(designs))
        files["maps/" + name + ".json"] = document.dump() + "\n";
    files["maps/BLYData.json"] = plan.PatientTable().dump() + "\n";
    return files;
}

}  // namespace bly::town
