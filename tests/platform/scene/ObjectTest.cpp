#include "SceneTest.h"

namespace bly {
namespace {

using Objects = SceneTest;

TEST_F(Objects, CreationHooksRunInOrderAndStartWaitsForTheFrame) {
    SceneObject& object = CreateObject("A");
    object.Add<Probe>();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A.create", "A.enable"}));
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A.start"}));
    EXPECT_TRUE(Log.Errors.empty());
}

}  // namespace
}  // namespace bly
