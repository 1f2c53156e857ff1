// What the player sees: screenshots, the triangles of the `frames` line, the quality level, and the check that every
// shader, material and model loads.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/Renderer.h"
#include "playtest/AssetCheck.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {

void AddRenderVerbs(Playtest& playtest) {
    playtest.DrawnTriangles = [] { return static_cast<double>(Shared<Renderer>().LastFrame().Triangles); };

    // screenshot FILE: runs one frame, drawn even where frames are not, and writes the screen to FILE as a PNG.
    playtest.AddVerb("screenshot", [&playtest](const Arguments& args) {
        const std::string file = args.Word(0);
        auto taken = std::make_shared<std::optional<Image>>();
        Shared<Renderer>().RequestScreenshot([taken](const Image& pixels) { *taken = pixels; });
        playtest.Frame();
        if (!*taken) throw ScriptFailure("the frame was not drawn");
        if (!(*taken)->SavePng(file)) throw ScriptFailure("cannot write " + file);
    });
    playtest.AddKey("triangles", [] { return Json(Shared<Renderer>().LastFrame().Triangles); });
}

void CheckRenderAssets(AssetCheck& check) {
    check.Try([] { Shared<Renderer>().WarmUp(); });
    const std::vector<std::string> materials = AssetCheck::Names("materials", ".json");
    check.LoadAll<Material>("materials", ".json");
    const std::vector<std::string> models = AssetCheck::Names("models", ".gltf");
    check.LoadAll<Model>("models", ".gltf");
    check.Counts["materials"] = static_cast<int>(materials.size());
    check.Counts["models"] = static_cast<int>(models.size());
}

}  // namespace bly
