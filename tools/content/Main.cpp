// bly-content: turns recipe files into the models, textures and sounds under the build's assets folder.
//
//     bly-content --palette assets/recipes/palette.json --out build/release/assets RECIPE.json...
//     bly-content --palette ... --preview DIR RECIPE.json...   (pictures of the models, for a person to look at)

#include <cstdio>
#include <fstream>
#include <iostream>

#include "Content.h"

// Exit codes tell the caller what went wrong: 2 for a bad command line, 1 for a failure while
// reading, making or writing, 0 when all recipes went through.
int main(int argc, char** argv) {
    using namespace bly::content;
    std::filesystem::path palettePath, outDir, previewDir;
    std::vector<std::filesystem::path> recipes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bound on i keeps argv[++i] inside the array. An option given last, with no value
        // after it, falls through to the usage message.
        if ((arg == "--palette" || arg == "--out" || arg == "--preview") && i + 1 < argc)
            (arg == "--palette" ? palettePath : arg == "--out" ? outDir : previewDir) = argv[++i];
        else if (!arg.starts_with("--"))
            recipes.emplace_back(arg);
        else {
            std::cerr << "usage: bly-content --palette FILE --out DIR RECIPE...\n";
            return 2;
        }
    }
    // Exactly one of --out and --preview must be given: the two emptiness tests are equal when
    // both or neither are set.
    if (palettePath.empty() || (outDir.empty() == previewDir.empty()) || recipes.empty()) {
        std::cerr << "usage: bly-content --palette FILE --out DIR RECIPE...\n";
        return 2;
    }
    // The first exception ends the whole run, so later recipes are not touched, while files
    // already renamed into place stay there.
    try {
        const Palette palette(ReadJsonFile(palettePath), palettePath.string());
        for (const auto& file : recipes) {
            const RecipeFile recipe = ReadRecipe(file);
            for (const auto& item : recipe.Items) {
                const bool preview = !previewDir.empty();
                // In preview mode textures and sounds are skipped, not reported as errors.
                if (preview && recipe.Kind != "models") continue;
                const auto outputs =
                    preview
                        ? std::vector{std::pair{item.Name + ".png", PreviewItem(recipe, item, palette, file.string())}}
                        : MakeItem(recipe, item, palette, file.string());
                for (const auto& [relative, bytes] : outputs) {
                    const std::filesystem::path target = (preview ? previewDir : outDir) / relative;
                    // An item's relative path may hold folders, so the parent is made for each
                    // output.
                    std::filesystem::create_directories(target.parent_path());
                    // Written beside and renamed, so a stopped build never leaves half a file.
                    const std::filesystem::path part = target.string() + ".part";
                    {
                        // The inner block ends the stream's life, which closes the file before the
                        // rename; some systems refuse to rename an open one.
                        std::ofstream out(part, std::ios::binary | std::ios::trunc);
                        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                        if (!out) throw RecipeError(part.string() + ": cannot write");
                    }
                    std::filesystem::rename(part, target);
                }
                if (preview) {
                    // An empty result means the model has no first-person camera, and no second
                    // picture is written.
                    const auto cab = PreviewCab(recipe, item, palette, file.string());
                    if (!cab.empty())
                        std::ofstream(previewDir / (item.Name + "_cab.png"), std::ios::binary)
                            .write(reinterpret_cast<const char*>(cab.data()), std::streamsize(cab.size()));
                }
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "bly-content: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
