/*
 * Turns a JSON description into a `Material` and reads typed values back out of its property map.
 * `Load` checks the document field by field: a field left out keeps its default, and a wrong one
 * throws an `AssetError` that starts with the file's path. One helper matches words to enum
 * values; another picks a property's type from the way its JSON value is written. That type
 * matters later, because a getter asked for a name that is missing or held as another type gives
 * the fallback, or null for a texture.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

namespace bly {
namespace {

// Only an absent field gives `fallback`. A present one must match a listed name exactly, case
// included, so "opaque" for `Blend` throws instead of passing as the default.
template <class E>
E ReadChoice(const Json& document, const char* key, std::initializer_list<std::pair<const char*, E>> names, E fallback,
             const std::string& file) {
    if (!document.contains(key)) return fallback;
    const Json& value = document[key];
    if (value.is_string())
        for (const auto& [name, choice] : names)
            if (value.get<std::string>() == name) return choice;
    // Reached by values that are not strings as well as by unlisted words. `dump` writes the value
    // as JSON, so the message shows a string in quotes and a number bare.
    throw AssetError(file + ": " + key + ": unknown value " + value.dump());
}

// The JSON kind settles which getter can see the value: 4 is stored as a float for `GetFloat`,
// while [4] becomes a `Vec4`, for which `GetFloat` returns its fallback.
Material::Property ReadProperty(const Json& value, const std::string& where) {
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // A leading '#' commits the text to being a colour: one that does not parse throws and is
        // never tried as a texture name.
        if (!text.empty() && text[0] == '#') {
            if (const std::optional<Color> color = Color::Parse(text)) return *color;
            throw AssetError(where + ": not a colour: " + text);
        }
        try {
            return LoadAsset<Texture>(text);
        } catch (const AssetError& error) {
            // Puts the material's file and property in front of the loader's message, so the error
            // also tells who asked for the texture.
            throw AssetError(where + ": " + error.what());
        }
    }
    if (value.is_array() && value.size() >= 1 && value.size() <= 4) {
        // Components that the list leaves out stay zero: [4, 4] becomes (4, 4, 0, 0). An empty
        // list, or one of five numbers, goes on to the last throw.
        Vec4 vector{0, 0, 0, 0};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) throw AssetError(where + ": expected numbers");
            vector[static_cast<glm::length_t>(i)] = value[i].get<float>();
        }
        return vector;
    }
    throw AssetError(where + ": expected a number, a \"#RRGGBB\" colour, a list of numbers or a texture name");
}

}  // namespace

std::shared_ptr<Material> Material::Load(const std::string& name) {
    const std::string file = "materials/" + name + ".json";
    const Json document = ReadJsonAsset(file);
    if (!document.is_object()) throw AssetError(file + ": expected an object");
    static const std::set<std::string> known{"Shader", "Blend", "Cull", "DepthWrite", "Queue", "Properties"};
    // A misspelt field is an error, not silently ignored. Names inside "Properties" are free and
    // are not checked.
    for (const auto& [key, value] : document.items())
        if (!known.contains(key)) throw AssetError(file + ": unknown field \"" + key + "\"");

    auto material = std::make_shared<Material>();
    material->Name = name;
    if (document.contains("Shader")) {
        if (!document["Shader"].is_string()) throw AssetError(file + ": Shader: expected a name");
        material->Shader = document["Shader"].get<std::string>();
    }
    material->Blend = ReadChoice<BlendMode>(document, "Blend",
                                            {{"Opaque", BlendMode::Opaque},
                                             {"Cutout", BlendMode::Cutout},
                                             {"Transparent", BlendMode::Transparent},
                                             {"Additive", BlendMode::Additive}},
                                            BlendMode::Opaque, file);
    material->Cull = ReadChoice<CullMode>(
        document, "Cull", {{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"None", CullMode::None}},
        CullMode::Back, file);
    // The default follows from `Blend`, so this must come after it is read: on for Opaque and
    // Cutout, off for Transparent and Additive. A "DepthWrite" in the file then overrides it.
    material->DepthWrite = !material->IsBlended();
    if (document.contains("DepthWrite")) {
        if (!document["DepthWrite"].is_boolean()) throw AssetError(file + ": DepthWrite: expected true or false");
        material->DepthWrite = document["DepthWrite"].get<bool>();
    }
    if (document.contains("Queue")) {
        if (!document["Queue"].is_number_integer()) throw AssetError(file + ": Queue: expected a whole number");
        material->Queue = document["Queue"].get<int>();
    }
    if (document.contains("Properties")) {
        const Json& properties = document["Properties"];
        if (!properties.is_object()) throw AssetError(file + ": Properties: expected an object");
        for (const auto& [key, value] : properties.items())
            material->Properties[key] = ReadProperty(value, file + ": Properties." + key);
    }
    return material;
}

std::shared_ptr<Material> Material::Make(const std::string& shader, Color color) {
    auto material = std::make_shared<Material>();
    material->Shader = shader;
    material->SetColor("_Color", color);
    return material;
}

// The property map is copied, so setting a value on the copy leaves this material alone. Textures
// are held by shared pointer, so both materials still use the same texture objects.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->Name = Name + " (copy)";
    return copy;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const auto found = Properties.find(name);
    if (found == Properties.end()) return fallback;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : fallback;
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const auto found = Properties.find(name);
    if (found == Properties.end()) return fallback;
    const Color* value = std::get_if<Color>(&found->second);
    return value ? *value : fallback;
}

Vec4 Material::GetVector(std::string_view name, const Vec4& fallback) const {
    const auto found = Properties.find(name);
    if (found == Properties.end()) return fallback;
    const Vec4* value = std::get_if<Vec4>(&found->second);
    return value ? *value : fallback;
}

// Null stands for a missing name, a property of another kind, or a null texture stored by
// `SetTexture`.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const auto found = Properties.find(name);
    if (found == Properties.end()) return nullptr;
    const auto* value = std::get_if<std::shared_ptr<Texture>>(&found->second);
    return value ? *value : nullptr;
}

}  // namespace bly
