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
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw RecipeError(file.string() + ": " + e.what());
    }
}

RecipeFile ReadRecipe(const std::filesystem::path& file) {
    const nlohmann::json doc = ReadJsonFile(file);
    const std::string where = file.string();
    if (!doc.is_object()) throw RecipeError(where + ": expected an object");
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
        for (const auto& [key, value] : entry.items()) item.Fields[key] = value;
        if (!names.insert(item.Name).second) throw RecipeError(where + ": item " + item.Name + " appears twice");
        out.Items.push_back(std::move(item));
    }
    return out;
}

std::pair<std::string, std::vector<uint8_t>> MakeItem(const RecipeFile& recipe, const RecipeItem& item,
                                                      const Palette& palette, const std::string& where) {
    Params p(item.Fields, where + ": item " + item.Name);
    try {
        p.Text("name");
        std::pair<std::string, std::vector<uint8_t>> out;
        if (recipe.Kind == "models") {
            const std::string type = p.Text("type");
            const auto& table = ModelGenerators();
            const auto it = table.find(type);
            if (it == table.end()) p.Fail("type", "unknown model type");
            const std::string text = WriteGltf(it->second(p, palette));
            out = {"models/" + item.Name + ".gltf", {text.begin(), text.end()}};
        } else if (recipe.Kind == "textures") {
            out = {"textures/" + item.Name + ".png", EncodePng(MakeTexture(p))};
        } else {
            out = {"sounds/" + item.Name + ".wav", EncodeWav(MakeSound(p).Samples)};
        }
        p.CheckAllRead();
        return out;
    } catch (const RecipeError& e) {
        // Errors from deeper down (a material, a colour) learn where they happened.
        if (std::string_view(e.what()).starts_with(p.Where())) throw;
        throw RecipeError(p.Where() + ": " + e.what());
    } catch (const std::invalid_argument& e) {
        throw RecipeError(p.Where() + ": " + e.what());
    }
}

}  // namespace bly::content

#include "Preview.h"

namespace bly::content {

std::vector<uint8_t> PreviewItem(const RecipeFile& recipe, const RecipeItem& item, const Palette& palette,
                                 const std::string& where) {
    if (recipe.Kind != "models") return {};
    Params p(item.Fields, where + ": item " + item.Name);
    const auto it = ModelGenerators().find(p.Text("type"));
    if (it == ModelGenerators().end()) p.Fail("type", "unknown model type");
    return EncodePng(RenderPreview(it->second(p, palette)));
}

}  // namespace bly::content
