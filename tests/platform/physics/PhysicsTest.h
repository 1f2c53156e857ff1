#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

namespace bly {

/// A bare runtime with the physics components: a virtual clock at 30 frames a second and empty folders. A test fails
/// if it logs an error line.
class PhysicsTest : public testing::Test {
public:
    PhysicsTest();
    ~PhysicsTest() override;

    void RunFrames(int count = 1);
    void RunSeconds(float seconds);
    /// Instantiates an object written in the scene format.
    SceneObject& Spawn(const std::string& json);
    /// A box collider on a new object; `extra` adds fields to the object, e.g. `"layer": 8`.
    SceneObject& Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false,
                     const std::string& extra = "");
    /// The same with a body of 1 kg.
    SceneObject& DynamicBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3{1},
                            const std::string& body = "");
    void WriteAsset(const std::string& file, const std::string& contents);
    Physics& World() { return Shared<Physics>(); }

    Log::Capture Log;
    std::filesystem::path Folder;
    std::unique_ptr<Runtime> Game;
};

/// Notes the trigger and collision calls that reach its object: "enter:Other", "exit:Other", "hit:Other", each
/// prefixed with the object's name.
class ContactLog : public Component {
public:
    static std::vector<std::string>& Lines();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
};

std::string Json3(const Vec3& v);

}  // namespace bly
