#pragma once

// Runs one recipe file: reads its table, makes every item and writes it below the assets folder.

#include <filesystem>
#include <string>
#include <vector>

#include "Recipe.h"

namespace bly::content {

/// Reads a JSON file. Throws `RecipeError` naming the file.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

/// One item of a recipe file: its defaults merged under its own fields.
struct RecipeItem {
    std::string Name;
    nlohmann::json Fields;
};

struct RecipeFile {
    std::string Kind;  ///< "models", "textures" or "sounds"
    std::vector<RecipeItem> Items;
};
RecipeFile ReadRecipe(const std::filesystem::path& file);

/// An item's output files: each one's path below the assets folder and its bytes (a model brings its buffer).
std::vector<std::pair<std::string, std::vector<uint8_t>>> MakeItem(const RecipeFile& recipe, const RecipeItem& item,
                                                                   const Palette& palette, const std::string& where);

}  // namespace bly::content

namespace bly::content {
/// For a model item, a preview picture drawn by the software rasteriser; empty for other kinds.
std::vector<uint8_t> PreviewItem(const RecipeFile& recipe, const RecipeItem& item, const Palette& palette,
                                 const std::string& where);
/// For a model with a first-person camera, the view from it; empty otherwise.
std::vector<uint8_t> PreviewCab(const RecipeFile& recipe, const RecipeItem& item, const Palette& palette,
                                const std::string& where);
}  // namespace bly::content
