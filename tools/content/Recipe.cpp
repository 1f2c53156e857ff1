/*
 * Gives generators typed access to a JSON object and turns the palette document into materials.
 * Lookups of values pass through Find, which notes the key, so that CheckAllRead can later reject
 * a field nobody asked for. Wrong types and missing required fields end in a RecipeError that
 * carries the place given to the constructor. Palette uses the same reader for its own entries and
 * copies a material into a model when it is first wanted.
 */
#include "Recipe.h"

namespace bly::content {

void Params::Fail(const std::string& key, const std::string& problem) const {
    throw RecipeError(_where + ": field \"" + key + "\": " + problem);
}

const nlohmann::json* Params::Find(const std::string& key) {
    // Noted before the lookup, so asking for a field counts as reading it whatever its type turns
    // out to be. Has does not note the key.
    _read.insert(key);
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &*it;
}

float Params::Number(const std::string& key, float fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(key, "expected a number");
    return v->get<float>();
}

float Params::Number(const std::string& key) {
    // The check comes first, so the 0 below is not reached as a value.
    if (!Has(key)) Fail(key, "missing");
    return Number(key, 0);
}

int Params::Integer(const std::string& key, int fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    // A number written as 2.0 is parsed as floating point and is refused here; 2 is accepted.
    if (!v->is_number_integer()) Fail(key, "expected a whole number");
    return v->get<int>();
}

bool Params::Flag(const std::string& key, bool fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    return v->get<bool>();
}

std::string Params::Text(const std::string& key, const std::string& fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "expected a text");
    return v->get<std::string>();
}

std::string Params::Text(const std::string& key) {
    if (!Has(key)) Fail(key, "missing");
    return Text(key, "");
}

std::vector<float> Params::Numbers(const std::string& key, std::vector<float> fallback) {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_array()) Fail(key, "expected a list of numbers");
    std::vector<float> out;
    for (const auto& e : *v) {
        if (!e.is_number()) Fail(key, "expected a list of numbers");
        out.push_back(e.get<float>());
    }
    return out;
}

// Call this after the last read, or fields still to be read are reported as unknown. Only
// top-level keys are compared.
void Params::CheckAllRead() const {
    for (const auto& [key, value] : _values.items())
        if (!_read.contains(key)) throw RecipeError(_where + ": unknown field \"" + key + "\"");
}

Palette::Palette(const nlohmann::json& document, const std::string& file) {
    if (!document.contains("materials") || !document["materials"].is_object())
        throw RecipeError(file + ": field \"materials\": expected an object");
    for (const auto& [name, value] : document["materials"].items()) {
        Params p(value, file + ": material " + name);
        Material m;
        m.Name = name;
        try {
            m.Color = LinearFromHex(p.Text("color", "#FFFFFF"));
            const std::string glow = p.Text("emissive", "");
            // Without a glow, Emissive keeps the value that Material starts with.
            if (!glow.empty()) m.Emissive = Vec3(LinearFromHex(glow));
        } catch (const std::invalid_argument& e) {
            throw RecipeError(file + ": material " + name + ": " + e.what());
        }
        m.Metallic = p.Number("metallic", 0);
        m.Roughness = p.Number("roughness", 0.7f);
        m.Texture = p.Text("texture", "");
        m.DoubleSided = p.Flag("doubleSided", false);
        p.CheckAllRead();
        _materials[name] = m;
    }
}

int Palette::Use(Model& model, const std::string& name) const {
    // Materials are matched by name and new ones go at the end, so indices handed out earlier stay
    // valid.
    for (size_t i = 0; i < model.Materials.size(); ++i)
        if (model.Materials[i].Name == name) return int(i);
    const auto it = _materials.find(name);
    if (it == _materials.end()) throw RecipeError("no material \"" + name + "\" in the palette");
    model.Materials.push_back(it->second);
    return int(model.Materials.size()) - 1;
}

}  // namespace bly::content
