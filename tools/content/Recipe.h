#pragma once

// A recipe is a JSON table: each item names a generator and gives it a few parameters. This reads the parameters
// and fails, naming the file, the item and the field, on a missing or mistyped one, or on one that nothing reads.

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "kit/Model.h"

namespace bly::content {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Params {
public:
    Params(nlohmann::json values, std::string where) : _values(std::move(values)), _where(std::move(where)) {}

    float Number(const std::string& key, float fallback);
    float Number(const std::string& key);
    int Integer(const std::string& key, int fallback);
    bool Flag(const std::string& key, bool fallback);
    std::string Text(const std::string& key, const std::string& fallback);
    std::string Text(const std::string& key);
    std::vector<float> Numbers(const std::string& key, std::vector<float> fallback);
    bool Has(const std::string& key) const { return _values.contains(key); }

    /// Throws when a field was given that no generator read.
    void CheckAllRead() const;
    const std::string& Where() const { return _where; }
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

private:
    const nlohmann::json* Find(const std::string& key);

    nlohmann::json _values;
    std::string _where;
    std::set<std::string> _read;
};

/// The named materials every model picks from.
class Palette {
public:
    Palette() = default;
    explicit Palette(const nlohmann::json& document, const std::string& file);

    /// The material's index in the model, added on first use. Throws `RecipeError` for an unknown name.
    int Use(Model& model, const std::string& name) const;
    bool Has(const std::string& name) const { return _materials.contains(name); }

private:
    std::map<std::string, Material> _materials;
};

}  // namespace bly::content
