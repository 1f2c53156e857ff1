// What the build made: every ambulance carries the parts the game drives, sounds loop cleanly and never clip,
// textures tile, and a recipe mistake names its file and field.

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Content.h"
#include "Sound.h"
#include "Texture.h"

namespace bly::content {
namespace {

const std::filesystem::path Built = BLY_BUILT_ASSETS;

// Reads a WAV file whose sample data starts right after a plain 44-byte header, with no other
// chunks between or behind. A file shorter than the header fails the test and gives an empty
// vector, and then rate and bits keep the values the caller set.
std::vector<int16_t> ReadWav(const std::filesystem::path& file, int& rate, int& bits) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(bytes.size(), 44u) << file;
    if (bytes.size() < 44) return {};
    // The fields are copied out rather than read through a cast pointer, as a byte buffer promises
    // no alignment. The bytes are taken in the machine's own order, so this relies on a
    // little-endian host, like the format itself.
    const auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    const auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    EXPECT_EQ(std::string(&bytes[0], 4), "RIFF");
    EXPECT_EQ(u16(20), 1) << "PCM";
    rate = int(u32(24));
    bits = u16(34);
    // Offset 40 holds the length of the data in bytes, and a sample takes two: a length of 1000
    // gives 500 samples and asks for a file of exactly 1044 bytes.
    std::vector<int16_t> samples(u32(40) / 2);
    EXPECT_EQ(bytes.size(), 44 + samples.size() * 2) << file;
    std::memcpy(samples.data(), &bytes[44], samples.size() * 2);
    return samples;
}

TEST(Content, EveryAmbulanceHasTheNamedPartsTheGameMoves) {
    const std::vector<std::string> wanted = {
        "Body",        "DoorRearL",     "DoorRearR",   "HeadlightL",  "HeadlightR", "TailLightL", "TailLightR",
        "IndicatorFL", "IndicatorFR",   "IndicatorRL", "IndicatorRR", "BeaconFL",   "BeaconFR",   "BeaconRL",
        "BeaconRR",    "MirrorL",       "MirrorR",     "WiperL",      "WiperR",     "Dashboard",  "SteeringWheel",
        "SeatDriver",  "SeatPassenger", "Stretcher",   "WheelFL",     "WheelFR",    "WheelRL",    "WheelRR"};
    for (int id = 0; id < 6; ++id) {
        const auto file = Built / "models" / ("ambulance_" + std::to_string(id) + ".gltf");
        SCOPED_TRACE(file.string());
        tinygltf::TinyGLTF reader;
        tinygltf::Model m;
        std::string error, warning;
        ASSERT_TRUE(reader.LoadASCIIFromFile(&m, &error, &warning, file.string())) << error;
        std::map<std::string, int> nodes;
        // Children are stored as node indices, so the names are mapped to indices once per model.
        // If two nodes shared a name, the later one would win.
        for (size_t i = 0; i < m.nodes.size(); ++i) nodes[m.nodes[i].name] = int(i);
        for (const auto& name : wanted) EXPECT_TRUE(nodes.contains(name)) << name;
        ASSERT_TRUE(nodes.contains("Cameras"));
        std::vector<std::string> cameras;
        // Comparing whole vectors fixes the order of the children as well as their names, so a
        // camera that is moved within the list fails just like one that is missing.
        for (int c : m.nodes[size_t(nodes["Cameras"])].children) cameras.push_back(m.nodes[size_t(c)].name);
        EXPECT_EQ(cameras, (std::vector<std::string>{"CameraFirstPerson", "CameraBonnet", "CameraChase", "CameraTop"}));
        ASSERT_TRUE(nodes.contains("Equipment"));
        EXPECT_EQ(m.nodes[size_t(nodes["Equipment"])].children.size(), 5u);
        // Nine accessories over the five slots; a beacon set brings its own lamps.
        ASSERT_TRUE(nodes.contains("AccessoryRoot"));
        std::vector<std::string> accessories;
        for (int c : m.nodes[size_t(nodes["AccessoryRoot"])].children) accessories.push_back(m.nodes[size_t(c)].name);
        EXPECT_EQ(accessories, (std::vector<std::string>{"Exhaust0", "Exhaust1", "Bullbar0", "Bullbar1", "Misc0",
                                                         "Misc1", "Beacons0", "Beacons1", "Sunshade0"}));
        for (const char* set : {"Beacons0", "Beacons1"}) {
            std::vector<std::string> lamps;
            for (int c : m.nodes[size_t(nodes[set])].children) lamps.push_back(m.nodes[size_t(c)].name);
            EXPECT_EQ(lamps, (std::vector<std::string>{"BeaconL", "BeaconR"})) << set;
        }
    }
}

TEST(Content, EveryBuildingHasACheapCopyForAfarThatKeepsItsWindows) {
    size_t buildings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Built / "models")) {
        if (entry.path().extension() != ".gltf") continue;
        tinygltf::TinyGLTF reader;
        tinygltf::Model m;
        std::string error, warning;
        ASSERT_TRUE(reader.LoadASCIIFromFile(&m, &error, &warning, entry.path().string())) << error;
        for (const auto& node : m.nodes) {
            // A node without a mesh has the index -1, which must not reach the lookup in the mesh
            // list below.
            if (node.name != "Building" || node.mesh < 0) continue;
            SCOPED_TRACE(entry.path().filename().string());
            ++buildings;
            const auto& near = m.meshes[size_t(node.mesh)];
            // The link to the far copy is a mesh index kept in the near mesh's extras. This has to
            // be a fatal check, because the next line follows that index.
            ASSERT_TRUE(near.extras.Has("far"));
            const auto& far = m.meshes[size_t(near.extras.Get("far").Get("mesh").GetNumberAsInt())];
            // Counts triangles by material name, adding up primitives that share a material. Three
            // indices make a triangle, so an accessor of 90 indices adds 30.
            const auto triangles = [&](const tinygltf::Mesh& mesh) {
                std::map<std::string, size_t> byMaterial;
                for (const auto& prim : mesh.primitives)
                    byMaterial[m.materials[size_t(prim.material)].name] += m.accessors[size_t(prim.indices)].count / 3;
                return byMaterial;
            };
            const auto nearCount = triangles(near), farCount = triangles(far);
            size_t nearSum = 0, farSum = 0;
            for (const auto& [material, count] : nearCount) {
                nearSum += count;
                // A material that is missing afar counts as zero here, so the sum stays usable
                // while the check below reports the name.
                farSum += farCount.contains(material) ? farCount.at(material) : 0;
                EXPECT_TRUE(farCount.contains(material)) << material << " is lost afar";
            }
            // A pane keeps its front, a fifth of its box; with its frame's front and its sill's front, top and
            // bottom a window sheds 20 of its 30 triangles, and nothing else is lost.
            size_t panes = 0;
            // A building may have dark panes, lit panes or both, so each material is compared only
            // where the near mesh uses it.
            for (const char* pane : {"Window", "WindowLit"})
                if (nearCount.contains(pane)) {
                    EXPECT_EQ(farCount.at(pane) * 5, nearCount.at(pane)) << pane;
                    panes += nearCount.at(pane);
                }
            // A pane's near box has 10 triangles, so the 20 that a window sheds are twice that.
            // Three windows give 30 pane triangles near and 6 far, and the whole building must
            // lose exactly 60.
            EXPECT_EQ(nearSum - farSum, panes * 2);
        }
    }
    // The loop passes without a single check if the folder holds no matching model, so a minimum
    // count keeps the test from succeeding on nothing.
    EXPECT_GE(buildings, 10u);
}

TEST(Content, EveryModelLoadsWithUnitNormalsAndByteColours) {
    size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Built / "models")) {
        if (entry.path().extension() != ".gltf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        tinygltf::TinyGLTF reader;
        tinygltf::Model m;
        std::string error, warning;
        ASSERT_TRUE(reader.LoadASCIIFromFile(&m, &error, &warning, entry.path().string())) << error;
        ++models;
        // Primitives can share one set of vertices, as a far copy does with its near mesh, so each
        // normal accessor is examined once per model.
        std::set<int> seen;
        for (const auto& mesh : m.meshes)
            for (const auto& prim : mesh.primitives) {
                EXPECT_GE(prim.material, 0);
                const int normals = prim.attributes.at("NORMAL"), colours = prim.attributes.at("COLOR_0");
                if (!seen.insert(normals).second) continue;
                const auto& a = m.accessors[size_t(normals)];
                const auto& view = m.bufferViews[size_t(a.bufferView)];
                // Reads three packed floats per normal from the first buffer without a stride, so
                // normals must not be interleaved with other attributes.
                const auto* n =
                    reinterpret_cast<const float*>(m.buffers[0].data.data() + view.byteOffset + a.byteOffset);
                // The bad normals are counted and reported once, since an expectation per vertex
                // could print thousands of lines for one broken model.
                size_t bad = 0;
                for (size_t i = 0; i < a.count; ++i)
                    if (std::abs(
                            std::sqrt(n[i * 3] * n[i * 3] + n[i * 3 + 1] * n[i * 3 + 1] + n[i * 3 + 2] * n[i * 3 + 2]) -
                            1) > 1e-3f)
                        ++bad;
                EXPECT_EQ(bad, 0u) << "normals that are not of unit length";
                // Colours are bytes read as 0..1, so they cannot leave the range.
                const auto& ca = m.accessors[size_t(colours)];
                EXPECT_EQ(ca.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
                EXPECT_TRUE(ca.normalized);
            }
    }
    EXPECT_GE(models, 60u);
}

TEST(Content, SoundsAreMonoPcmAtFullOrHalfRateBelowMinusOneDecibelAndLoopsMeetThemselves) {
    size_t loops = 0, sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Built / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        int rate = 0, bits = 0;
        const auto x = ReadWav(entry.path(), rate, bits);
        // Must be fatal: ReadWav returns an empty vector for a short file, and the mean step,
        // front and back below all need samples.
        ASSERT_GT(x.size(), 100u);
        EXPECT_TRUE(rate == 44100 || rate == 22050) << rate;
        EXPECT_EQ(bits, 16);
        int peak = 0;
        double step = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            // The sample is widened to int first because the magnitude of -32768 does not fit in
            // 16 bits.
            peak = std::max(peak, std::abs(int(x[i])));
            if (i) step += std::abs(int(x[i]) - int(x[i - 1]));
        }
        // There is one step fewer than there are samples, and the first sample has no neighbour
        // before it. The result is the mean jump, a measure of how rough the sound normally is.
        step /= double(x.size() - 1);
        // A factor of 0.891 is about -1 dB, which puts the limit at 29195, so the loudest sample
        // allowed is 29194.
        EXPECT_LT(peak, int(32767 * 0.891)) << "above -1 dBFS";
        ++sounds;
        // The file name decides which rule applies. With a mean step of 50 a loop may jump by 200
        // where it wraps; with a mean of 0.5 the floor of 4 applies, so that a very quiet loop is
        // not failed over rounding.
        if (entry.path().stem().string().ends_with("_loop")) {
            // The jump from the last sample to the first is no bigger than a usual step between neighbours.
            EXPECT_LE(std::abs(int(x.back()) - int(x.front())), std::max(4.0, step * 4)) << "clicks at the loop point";
            ++loops;
        } else {
            // A sound played once starts from silence and ends in it, so its ends must be near
            // zero; 64 is about 0.2% of full scale.
            EXPECT_LE(std::abs(int(x.front())), 64);
            EXPECT_LE(std::abs(int(x.back())), 64);
        }
    }
    EXPECT_GE(sounds, 20u);
    EXPECT_GE(loops, 8u);
}

TEST(Content, CloseLoopJoinsTheTailOntoTheHead) {
    std::vector<float> ramp(1000);
    // The slow rise added to the sine lifts the end by almost 1 over the start, so joining the two
    // ends without a blend would leave a clear jump.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::sin(float(i) * 0.37f) * 0.5f + float(i) * 1e-3f;
    const auto loop = CloseLoop(ramp, 100);
    // The 100 overlapping samples are folded into the head, so 1000 samples become 900. The loop
    // then ends on ramp[899] and starts again on ramp[900], which were neighbours in the source.
    ASSERT_EQ(loop.size(), 900u);
    // What follows the last sample is the first: it must continue the signal that the tail was heading into.
    EXPECT_NEAR(loop.front(), ramp[900], 1e-6f);
    EXPECT_NEAR(loop.back(), ramp[899], 1e-6f);
}

TEST(Content, TilingTexturesWrapWithoutASeam) {
    for (const char* type : {"asphalt", "paving", "grass", "brick"}) {
        SCOPED_TRACE(type);
        Params p(nlohmann::json{{"type", type}, {"size", 64}}, "test");
        const Image img = MakeTexture(p);
        // Four bytes make a pixel, and the added 1 picks the green channel, which stands in for
        // brightness here.
        const auto at = [&](int x, int y) { return int(img.Rgba[(size_t(y) * 64 + size_t(x)) * 4 + 1]); };
        // Sums the difference over the 64 rows twice: across the wrap from column 63 to column 0,
        // and between columns 31 and 32 as a sample of the texture's usual contrast. The added 64
        // allows one level per row, so an inside sum of 200 permits a seam of 464.
        double seam = 0, inside = 0;
        for (int y = 0; y < 64; ++y) {
            seam += std::abs(at(63, y) - at(0, y));
            inside += std::abs(at(31, y) - at(32, y));
        }
        EXPECT_LE(seam, inside * 2 + 64) << "the right edge does not lead into the left";
    }
}

TEST(Content, RecipeMistakesNameTheFileItemAndField) {
    const auto dir = std::filesystem::temp_directory_path() / "bly-content-test";
    std::filesystem::create_directories(dir);
    const Palette palette(nlohmann::json::parse(R"({"materials": {"Tyre": {}, "RimSilver": {}, "Hub": {}}})"),
                          "palette");
    const struct {
        const char* Item;
        const char* Expected;
    } cases[] = {
        {R"({"name": "a", "type": "wheel", "radius": "big"})", "item a: field \"radius\": expected a number"},
        {R"({"name": "b", "type": "wheel", "sparkle": 1})", "item b: unknown field \"sparkle\""},
        {R"({"name": "c", "type": "boat"})", "item c: field \"type\": unknown model type"},
        {R"({"name": "d", "type": "wheel", "rimRatio": 0.99})", "item d: field \"rimRatio\": leaves no tyre"},
        {R"({"name": "e", "type": "wheel", "rim": "Unobtainium"})", "item e: no material \"Unobtainium\""},
        {R"({"name": "f", "type": "figure", "shirt": "blue"})", "item f: not a colour: blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        const auto file = dir / "bad.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before ReadRecipe opens the file. Opening it again also truncates it, so no text of the
        // previous case remains.
        std::ofstream(file) << R"({"kind": "models", "items": [)" << c.Item << "]}";
        // Reading stays outside the try block: these recipes are well-formed JSON, and the
        // mistakes are expected to surface only when the item is made.
        const RecipeFile recipe = ReadRecipe(file);
        try {
            MakeItem(recipe, recipe.Items[0], palette, file.string());
            ADD_FAILURE() << "no error";
        } catch (const RecipeError& e) {
            // Both checks look for a part of the message, so its other wording can change as long
            // as the file, the item and the complaint stay in it.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bly::content
