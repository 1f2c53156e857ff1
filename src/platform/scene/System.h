#pragma once

namespace bly {

/// Within one point of the frame, services run in this order.
enum class SystemOrder { Window, Input, Host, Ui, Physics, Animation, Audio, Render };

/// A platform service that takes part in the frame, from its construction (usually the first `Shared<T>()`) on.
/// The points below are in the order of a frame.
class System {
public:
    explicit System(SystemOrder order);
    virtual ~System();
    System(const System&) = delete;

    SystemOrder Order() const { return _order; }

    virtual void OnInput() {}
    /// One physics step, after the components' step hooks.
    virtual void OnSimulate() {}
    /// Every frame, after however many steps were due and before the per-frame hooks.
    virtual void OnStepsDone() {}
    /// After per-frame hooks, timers and routines.
    virtual void OnAnimate() {}
    /// After the after-frame hooks, when everything is in its place.
    virtual void OnPrepareDraw() {}
    virtual void OnDraw() {}
    /// Between frames: the new scene's objects exist and their creation hooks have run.
    virtual void OnSceneLoaded() {}

private:
    SystemOrder _order;
};

}  // namespace bly
