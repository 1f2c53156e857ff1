/*
 * Builds a throwaway game for each test and the means to fill it. Objects are written as scene
 * JSON, parsed into a template and instantiated, so tests take the same route as scene data.
 * Frames are then run by count or by seconds, and the contacts they cause collect in one static
 * list that all `ContactLog` components share.
 */
#include "PhysicsTest.h"

#include <fmt/format.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"

namespace bly {

std::string Json3(const Vec3& v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

PhysicsTest::PhysicsTest() {
    std::random_device random;
    Folder = std::filesystem::temp_directory_path() / ("bly-physics-" + std::to_string(random()));
    std::filesystem::create_directories(Folder / "assets");
    Game = std::make_unique<Runtime>(
        RuntimeOptions{Folder / "assets", Folder / "data", std::make_unique<VirtualClock>(), 1});
    // Types must be registered before the first `Spawn`, whose JSON refers to them by name.
    RegisterPhysicsComponents(Shared<ComponentRegistry>());
    Shared<ComponentRegistry>().Add<ContactLog>();
    ContactLog::Lines().clear();
}

PhysicsTest::~PhysicsTest() {
    // The runtime goes before its folders do, and before the error check, so that errors logged
    // during shutdown count too.
    Game.reset();
    std::filesystem::remove_all(Folder);
    ContactLog::Lines().clear();
    // The streamed message is evaluated only on failure, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(Log.Errors.empty()) << Log.Errors.front();
}

void PhysicsTest::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Game->Frame();
}

void PhysicsTest::RunSeconds(float seconds) {
    // Rounds up to whole frames: 2.5 s is 75 frames, 0.51 s is 16. The small subtraction stops a
    // product a hair above a whole number from adding a frame.
    RunFrames(static_cast<int>(std::ceil(seconds * 30 - 1e-4)));
}

SceneObject& PhysicsTest::Spawn(const std::string& json) {
    const std::optional<Json> document = ParseJson(json);
    if (!document) throw std::invalid_argument("not JSON: " + json);
    const std::shared_ptr<Template> original = Template::FromJson(*document, "test object");
    return Instantiate(original->Root());
}

SceneObject& PhysicsTest::Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger,
                              const std::string& extra) {
    // Doubled braces are literal ones to the formatter. `extra` gets its comma here, so pass it
    // without one; an empty `extra` leaves no stray comma.
    return Spawn(fmt::format(R"({{"name": "{}", "position": {}, {} "components": [
        {{"type": "BoxCollider", "Size": {}, "IsTrigger": {}}}, {{"type": "ContactLog"}}]}})",
                             name, Json3(position), extra.empty() ? "" : extra + ",", Json3(size), trigger));
}

SceneObject& PhysicsTest::DynamicBox(const std::string& name, const Vec3& position, const Vec3& size,
                                     const std::string& body) {
    // Unlike `extra` in `Box`, `body` lands inside the Rigidbody component, as in `"IsKinematic":
    // true`.
    return Spawn(fmt::format(R"({{"name": "{}", "position": {}, "components": [
        {{"type": "Rigidbody"{}}}, {{"type": "BoxCollider", "Size": {}}}, {{"type": "ContactLog"}}]}})",
                             name, Json3(position), body.empty() ? "" : ", " + body, Json3(size)));
}

void PhysicsTest::WriteAsset(const std::string& file, const std::string& contents) {
    const std::filesystem::path path = Folder / "assets" / file;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the contents are on disk when
    // this returns.
    std::ofstream(path) << contents;
}

std::vector<std::string>& ContactLog::Lines() {
    static std::vector<std::string> lines;
    return lines;
}

void ContactLog::OnTriggerEnter(Collider& other) {
    // The name is that of the collider's own object, which may be a child of the one holding the
    // body.
    Lines().push_back(Object().Name + " enter:" + other.Object().Name);
}

void ContactLog::OnTriggerExit(Collider& other) {
    Lines().push_back(Object().Name + " exit:" + other.Object().Name);
}

void ContactLog::OnCollisionEnter(const Collision& collision) {
    Lines().push_back(Object().Name + " hit:" + collision.Collider->Object().Name);
}

}  // namespace bly
