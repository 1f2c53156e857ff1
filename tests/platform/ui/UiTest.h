#pragma once

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISystem.h"
#include "support/GameTest.h"

namespace bly {

/// A game with a UI spawned from JSON, and fingers that touch it at points of its UI space.
class UiTest : public GameTest {
protected:
    SceneObject& SpawnUi(const std::string& json) {
        SceneObject& ui = Spawn(json);
        RunFrames(1);
        return ui;
    }
    static UIRoot& Root() { return *Shared<UISystem>().Roots().front(); }
    static Vec2 Pixels(Vec2 ui) { return Root().ToPixels(ui); }
    static SceneObject* Hit(Vec2 ui, UIWidget** blocker = nullptr) {
        return Shared<UISystem>().HitTest(Pixels(ui), blocker);
    }
    void Down(int finger, Vec2 ui) {
        Shared<Input>().InjectTouchDown(finger, Pixels(ui));
        RunFrames(1);
    }
    void Move(int finger, Vec2 ui) {
        Shared<Input>().InjectTouchMove(finger, Pixels(ui));
        RunFrames(1);
    }
    void Up(int finger) {
        Shared<Input>().InjectTouchUp(finger);
        RunFrames(2);
    }
    void Tap(Vec2 ui) {
        Down(0, ui);
        Up(0);
    }
    /// A finger from one point to another over `frames` frames, lifted at the end.
    void Drag(Vec2 from, Vec2 to, int frames, int holdFrames = 0) {
        Down(0, from);
        for (int i = 1; i <= frames; ++i) Move(0, Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        RunFrames(holdFrames);
        Up(0);
    }
};

}  // namespace bly
