/*
 * Turns recipe files into finished asset bytes and preview images, all in memory. ReadRecipe
 * checks a file's structure and lays each item over the shared defaults; MakeItem then picks a
 * generator by the recipe's kind and returns relative paths with their contents. The preview
 * functions build the same models but first dress them as the game would, and return PNG bytes.
 * Problems with a recipe surface as RecipeError, with the file and item in the message so that the
 * faulty entry can be found.
 */
#include "Content.h"

#include <fstream>

#include "Sound.h"
#include "Texture.h"
#include "kit/GltfWriter.h"
#include "recipes/Maker.h"

namespace bly::content {

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError(file.string() + ": cannot read");
    try {
        // The last two arguments keep exceptions on and let recipes contain comments, which strict
        // JSON forbids.
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw RecipeError(file.string() + ": " + e.what());
    }
}

RecipeFile ReadRecipe(const std::filesystem::path& file) {
    const nlohmann::json doc = ReadJsonFile(file);
    const std::string where = file.string();
    if (!doc.is_object()) throw RecipeError(where + ": expected an object");
    // Unknown top-level fields are refused, so a misspelt "default" stops the read instead of
    // silently losing its values.
    for (const auto& [key, value] : doc.items())
        if (key != "kind" && key != "about" && key != "defaults" && key != "items")
            throw RecipeError(where + ": unknown field \"" + key + "\"");
    RecipeFile out;
    out.Kind = doc.value("kind", "");
    if (out.Kind != "models" && out.Kind != "textures" && out.Kind != "sounds")
        throw RecipeError(where + ": field \"kind\": expected models, textures or sounds");
    const nlohmann::json defaults = doc.value("defaults", nlohmann::json::object());
    if (!defaults.is_object()) throw RecipeError(where + ": field \"defaults\": expected an object");
    if (!doc.contains("items") || !doc["items"].is_array())
        throw RecipeError(where + ": field \"items\": expected a list");
    std::set<std::string> names;
    for (const auto& entry : doc["items"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            throw RecipeError(where + ": every item needs a \"name\"");
        RecipeItem item{entry["name"].get<std::string>(), defaults};
        // The item's fields win over the defaults, one whole top-level field at a time: defaults
        // {"a": 1, "b": 2} with an item's "b": 3 give a = 1, b = 3. Nested objects are replaced,
        // not merged.
        for (const auto& [key, value] : entry.items()) item.Fields[key] = value;
        // MakeItem builds output paths from the name, so two items sharing one would produce the
        // same file.
        if (!names.insert(item.Name).second) throw RecipeError(where + ": item " + item.Name + " appears twice");
        out.Items.push_back(std::move(item));
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> MakeItem(const RecipeFile& recipe, const RecipeItem& item,
                                                                   const Palette& palette, const std::string& where) {
    Params p(item.Fields, where + ": item " + item.Name);
    try {
        // Read only so that the name counts as used when CheckAllRead runs at the end.
        p.Text("name");
        std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
        if (recipe.Kind == "models") {
            const std::string type = p.Text("type");
            const auto& table = ModelGenerators();
            const auto it = table.find(type);
            if (it == table.end()) p.Fail("type", "unknown model type");
            std::vector<uint8_t> buffer;
            // The glTF text refers to its buffer by this file name, so it must match the .bin
            // entry pushed below.
            const std::string text = WriteGltf(it->second(p, palette), item.Name + ".bin", &buffer);
            out.push_back({"models/" + item.Name + ".gltf", {text.begin(), text.end()}});
            if (!buffer.empty()) out.push_back({"models/" + item.Name + ".bin", std::move(buffer)});
        } else if (recipe.Kind == "textures") {
            out.push_back({"textures/" + item.Name + ".png", EncodePng(MakeTexture(p))});
        } else {
            out.push_back({"sounds/" + item.Name + ".wav", EncodeWav(MakeSound(p))});
        }
        // Has to come after the generator, because the generators are what read the item's fields.
        p.CheckAllRead();
        return out;
    } catch (const RecipeError& e) {
        // Errors from deeper down (a material, a colour) learn where they happened.
        if (std::string_view(e.what()).starts_with(p.Where())) throw;
        // Reached only when the message lacks the item's prefix; one that already starts with it
        // is rethrown unchanged, so the location is not repeated.
        throw RecipeError(p.Where() + ": " + e.what());
    } catch (const std::invalid_argument& e) {
        throw RecipeError(p.Where() + ": " + e.what());
    }
}

}  // namespace bly::content

#include "Preview.h"

namespace bly::content {

namespace {

// As the game would show a model: accessories hidden, a wheel on every hub.
void ShowAsInGame(Model& model, const Palette& palette) {
    // A work list that walks the whole subtree under AccessoryRoot, since clearing the root's mesh
    // alone would leave its descendants visible.
    std::vector<int> hidden;
    if (const int accessories = model.Find("AccessoryRoot"); accessories >= 0) hidden.push_back(accessories);
    while (!hidden.empty()) {
        Node& node = model.Nodes[size_t(hidden.back())];
        hidden.pop_back();
        // Only the node's link is cut; the mesh stays in the model, so the other mesh indices
        // remain valid.
        node.Mesh = -1;
        hidden.insert(hidden.end(), node.Children.begin(), node.Children.end());
    }
    Params wheelParams(nlohmann::json{{"name", "Wheel"}}, "preview wheel");
    Model wheel;
    for (size_t n = 0; n < model.Nodes.size(); ++n) {
        // A hub is a node whose name starts with "Wheel" and that has neither mesh nor children;
        // wheels already modelled are left alone.
        if (!model.Nodes[n].Name.starts_with("Wheel") || model.Nodes[n].Mesh >= 0 || !model.Nodes[n].Children.empty())
            continue;
        // Built at the first hub and reused for later ones, so a model without hubs never makes a
        // wheel.
        if (wheel.Meshes.empty()) wheel = MakeWheel(wheelParams, palette);
        // A copy for each hub, because the material slots and perhaps the mirroring below change
        // it.
        Mesh mesh = wheel.Meshes[0];
        for (auto& prim : mesh.Primitives) {
            int slot = -1;
            // The wheel's material indices refer to its own list, so they are translated to the
            // model's list by name. A material appended for the first hub is found again by the
            // next one.
            for (size_t m = 0; m < model.Materials.size(); ++m)
                if (model.Materials[m].Name == wheel.Materials[size_t(prim.Material)].Name) slot = int(m);
            if (slot < 0) {
                model.Materials.push_back(wheel.Materials[size_t(prim.Material)]);
                slot = int(model.Materials.size()) - 1;
            }
            prim.Material = slot;
        }
        if (model.Nodes[n].Translation.x < 0) {
            // Hubs at negative x get the wheel mirrored across the x = 0 plane, so its outer face
            // points away from the vehicle on both sides.
            for (auto& v : mesh.Vertices) {
                v.Position.x = -v.Position.x;
                v.Normal.x = -v.Normal.x;
            }
            // Mirroring reverses the winding, so two corners of each triangle are swapped, (0, 1,
            // 2) becoming (0, 2, 1), to keep the faces turned outwards.
            for (auto& prim : mesh.Primitives)
                for (size_t t = 0; t + 2 < prim.Indices.size(); t += 3)
                    std::swap(prim.Indices[t + 1], prim.Indices[t + 2]);
        }
        model.Meshes.push_back(std::move(mesh));
        model.Nodes[n].Mesh = int(model.Meshes.size()) - 1;
    }
}

/// The item's model as the game shows it, for a preview.
Model PreviewModel(const RecipeItem& item, const Palette& palette, const std::string& where) {
    // Unlike MakeItem, this path never calls CheckAllRead, so fields the generator ignores go
    // unreported here.
    Params p(item.Fields, where + ": item " + item.Name);
    const auto it = ModelGenerators().find(p.Text("type"));
    if (it == ModelGenerators().end()) p.Fail("type", "unknown model type");
    Model model = it->second(p, palette);
    ShowAsInGame(model, palette);
    return model;
}

}  // namespace

std::vector<uint8_t> PreviewItem(const RecipeFile& recipe, const RecipeItem& item, const Palette& palette,
                                 const std::string& where) {
    // Textures and sounds have no preview; callers get an empty vector, not an error.
    if (recipe.Kind != "models") return {};
    return EncodePng(RenderPreview(PreviewModel(item, palette, where)));
}

// Renders the model from its CameraFirstPerson node. The result is empty for other kinds of recipe
// and for models without that node, so callers must check before writing a file.
std::vector<uint8_t> PreviewCab(const RecipeFile& recipe, const RecipeItem& item, const Palette& palette,
                                const std::string& where) {
    if (recipe.Kind != "models") return {};
    const Model model = PreviewModel(item, palette, where);
    const int camera = model.Find("CameraFirstPerson");
    if (camera < 0) return {};
    return EncodePng(RenderPreviewFrom(model, camera));
}

}  // namespace bly::content
