// bly-town: turns the town plan into the road cell templates with their models and colliders, the placed objects'
// templates, the world manager's template, the map documents and the patient table.
//
//     bly-town --plan assets/town/plan.txt --palette assets/recipes/palette.json --town-palette
//     assets/town/palette.json
//              --kit-town assets/recipes/town.json --out build/release/assets [--physics] [--models] [--stamp FILE]

#include <cstdio>
#include <fstream>
#include <iostream>

#include "town/Town.h"

int main(int argc, char** argv) {
    bly::town::TownInputs in;
    std::filesystem::path out, stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--plan")
                in.Plan = value();
            else if (arg == "--palette")
                in.Palette = value();
            else if (arg == "--town-palette")
                in.TownPalette = value();
            else if (arg == "--kit-town")
                in.KitTown = value();
            else if (arg == "--out")
                out = value();
            else if (arg == "--stamp")
                stamp = value();
            else if (arg == "--physics")
                in.Use.Physics = true;
            else if (arg == "--models")
                in.Use.Models = true;
            else
                throw std::runtime_error("unknown option " + arg);
        } catch (const std::exception& e) {
            std::cerr << "bly-town: " << e.what() << "\n";
            return 2;
        }
    }
    try {
        if (out.empty() || in.Plan.empty()) throw std::runtime_error("--plan and --out are needed");
        const bly::town::TownFiles files = bly::town::MakeTown(in);
        for (const auto& [relative, bytes] : files) {
            const std::filesystem::path target = out / relative;
            std::filesystem::create_directories(target.parent_path());
            // Unchanged files are left alone, so the build does not redo what depends on them.
            {
                std::ifstream old(target, std::ios::binary);
                if (old) {
                    const std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
                    if (before == bytes) continue;
                }
            }
            const std::filesystem::path part = target.string() + ".part";
            {
                std::ofstream file(part, std::ios::binary | std::ios::trunc);
                file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!file) throw std::runtime_error(part.string() + ": cannot write");
            }
            std::filesystem::rename(part, target);
        }
        if (!stamp.empty()) std::ofstream(stamp) << files.size() << " files\n";
    } catch (const std::exception& e) {
        std::cerr << "bly-town: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
