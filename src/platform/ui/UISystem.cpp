/*
 * Turns the object tree under each running root into one flat list of widgets, lowest first, which
 * drawing and hit tests then share. A layout refills `_drawn` and `_ranges` together, so an index
 * from one layout means nothing in the next. Drawing walks the list forwards and hit tests walk it
 * backwards, so what is painted last is touched first. Input climbs from the widget hit to an
 * object with a touchable control and calls its controls under an event scope. Fingers, held keys
 * and hover keep their targets as `Ref`, because a target can go between two calls.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Window.h"
#include "platform/scene/Guard.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"

namespace bly {

// What an object hands down to its children in a layout. It travels by value, so a change made in
// one branch does not reach the siblings.
struct UISystem::Context {
    float Alpha = 1;
    // Empty until a clipping panel is met, then the overlap of the clipping panels on the way
    // down, in the root's units.
    std::optional<Rect> Clip;
    // What an anchor without a target of its own measures against.
    Rect Container;
    int PanelDepth = 0;
    // Order number of the innermost panel's object. It keeps the widgets of two panels of equal
    // depth from mixing.
    int64_t PanelOrder = 0;
};

struct UISystem::Item {
    UIWidget* Widget;
    int PanelDepth;
    int64_t PanelOrder;
    int Depth;
    int64_t Order;

    bool operator<(const Item& o) const {
        // The panel's depth counts before the widget's: a widget of depth 100 in a panel of depth
        // 0 lies below one of depth 0 in a panel of depth 1.
        return std::tie(PanelDepth, PanelOrder, Depth, Order) < std::tie(o.PanelDepth, o.PanelOrder, o.Depth, o.Order);
    }
};

namespace {

// The upright box around a transformed rectangle: one of 4 by 2 turned by 90 degrees gives a box
// of 2 by 4. `corners`, when given, keeps the four turned points themselves, in the order of
// `points`.
Rect Bounding(const Mat4& matrix, const Rect& local, Vec2 (*corners)[4] = nullptr) {
    const Vec2 points[4] = {
        {local.X, local.Y}, {local.Right(), local.Y}, {local.Right(), local.Top()}, {local.X, local.Top()}};
    // Starts inside out, so the first point sets both ends.
    Vec2 low{1e9f}, high{-1e9f};
    for (int i = 0; i < 4; ++i) {
        const Vec4 p = matrix * Vec4{points[i], 0, 1};
        if (corners) (*corners)[i] = {p.x, p.y};
        low = glm::min(low, Vec2{p.x, p.y}), high = glm::max(high, Vec2{p.x, p.y});
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

template <class T>
std::vector<T*> Running(const SceneObject& object) {
    // A list of its own, so a component added while the caller loops is not visited. The pointers
    // are plain: a caller that runs handlers in between has to hold them as `Ref`.
    std::vector<T*> found;
    for (const auto& component : object.Components())
        if (T* typed = dynamic_cast<T*>(component.get()); typed && typed->IsRunning()) found.push_back(typed);
    return found;
}

}  // namespace

UISystem::UISystem() : System(SystemOrder::Ui), _shaders(std::make_unique<ShaderLibrary>()) {}

UISystem::~UISystem() = default;

void UISystem::Join(UIRoot& root) {
    // A root listed twice would be laid out and drawn twice.
    if (std::none_of(_roots.begin(), _roots.end(), [&](const Ref<UIRoot>& r) { return r.Get() == &root; }))
        _roots.emplace_back(&root);
}

void UISystem::Leave(UIRoot& root) {
    // Entries whose root is already destroyed go as well.
    std::erase_if(_roots, [&](const Ref<UIRoot>& r) { return !r || r.Get() == &root; });
}

void UISystem::Join(UIControl& control) {
    if (std::none_of(_controls.begin(), _controls.end(), [&](const Ref<UIControl>& c) { return c.Get() == &control; }))
        _controls.emplace_back(&control);
}

void UISystem::Leave(UIControl& control) {
    std::erase_if(_controls, [&](const Ref<UIControl>& c) { return !c || c.Get() == &control; });
}

std::vector<UIRoot*> UISystem::Roots() const {
    std::vector<UIRoot*> roots;
    for (const Ref<UIRoot>& root : _roots)
        if (root && root->IsRunning()) roots.push_back(root.Get());
    // Higher depth first; of equal depth, the newer on top.
    std::stable_sort(roots.begin(), roots.end(), [](const UIRoot* a, const UIRoot* b) {
        return a->Depth != b->Depth ? a->Depth > b->Depth : a->Serial() > b->Serial();
    });
    return roots;
}

IVec2 UISystem::ScreenSize() const {
    if (Window* window = SharedStore::Find<Window>()) return window->Size();
    return {1280, 720};
}

// Layout

void UISystem::Layout() {
    Layout(ScreenSize());
}

bool UISystem::AnyGone() const {
    // Asks the lifetimes, because the plain pointers in `_drawn` may not be followed once a widget
    // is gone.
    return std::any_of(_drawnLives.begin(), _drawnLives.end(), [](const Lifetime& life) { return !life.IsAlive(); });
}

void UISystem::Layout(IVec2 screen) {
    _drawn.clear();
    _drawnLives.clear();
    _ranges.clear();
    _order = 0;
    Canvas& measure = Shared<Canvas>();
    std::vector<UIRoot*> roots = Roots();
    // `Roots` gives the topmost first, but painting needs the lowest first.
    std::reverse(roots.begin(), roots.end());
    for (UIRoot* root : roots) {
        const size_t begin = _drawn.size();
        LayoutRoot(*root, screen, measure);
        // The end is exclusive, and a root without widgets gets an empty range.
        _ranges.push_back({root, begin, _drawn.size()});
    }
    for (size_t i = 0; i < _drawn.size(); ++i) {
        // The rank runs on across the roots, so any two widgets of this layout can be compared by
        // it.
        _drawn[i]->_drawRank = static_cast<int64_t>(i);
        _drawnLives.push_back(_drawn[i]->Life());
    }
}

void UISystem::LayoutRoot(UIRoot& root, IVec2 screen, Canvas& measure) {
    root.Fit(screen);
    // Takes the root's own place in the world out again, so rectangles, clips and touch points
    // share the root's units.
    const Mat4 toUi = glm::inverse(root.Object().LocalToWorld());
    Context context;
    context.Container = root.ScreenRect();
    std::vector<Item> items;
    LayoutObject(root.Object(), root, toUi, context, measure, items);
    // Widgets of one object with equal depth have equal keys; the stable sort leaves them in the
    // order of their components.
    std::stable_sort(items.begin(), items.end());
    for (const Item& item : items) _drawn.push_back(item.Widget);
}

// Handles one object and then its children, in a fixed order: anchors place it, panels change the
// context, widgets are measured with that context, and the children get the result.
void UISystem::LayoutObject(SceneObject& object, UIRoot& root, const Mat4& toUi, Context context, Canvas& measure,
                            std::vector<Item>& items) {
    // A parent is counted before its children, so at equal depths the child lies on top.
    const int64_t order = ++_order;
    for (UIAnchor* anchor : Running<UIAnchor>(object)) {
        Rect container = context.Container;
        if (const SceneObject* target = anchor->Container.Get()) {
            // A clipping panel on the target goes before a widget on it. A target with neither
            // leaves the inherited container in force.
            if (const UIPanel* panel = target->Get<UIPanel>(); panel && panel->Clipping)
                container = panel->UiRect();
            else if (const UIWidget* widget = target->Get<UIWidget>())
                container = widget->UiRect();
        }
        anchor->Apply(container, root);
    }
    // Read after the anchors were applied, so panels and widgets use the place the anchors gave
    // the object.
    const Mat4 matrix = toUi * object.LocalToWorld();
    for (UIPanel* panel : Running<UIPanel>(object)) {
        // Alpha multiplies and depth adds up through nested panels: alphas of 0.5 and 0.5 give
        // 0.25, depths of 2 and 3 give 5. The order is replaced instead, so the innermost panel
        // decides ties.
        context.Alpha *= panel->Alpha;
        context.PanelDepth += panel->Depth;
        context.PanelOrder = order;
        if (panel->Clipping) {
            const Rect clip = Bounding(matrix, panel->LocalClip());
            context.Clip = context.Clip ? context.Clip->Intersect(clip) : clip;
            // Anchors measure against the panel's own rectangle, even where an outer panel cuts
            // part of it off.
            context.Container = clip;
        }
        // A panel that does not clip gets the clip it lies in, or the whole screen when there is
        // none.
        panel->_uiRect = context.Clip.value_or(root.ScreenRect());
    }
    bool first = true;
    for (UIWidget* widget : Running<UIWidget>(object)) {
        // Comes before `LocalRect`, so the rectangle is read from a widget prepared for this
        // root's scale.
        widget->PrepareLayout(measure, root.PixelsPerUnit());
        const Rect rect = Bounding(matrix, widget->LocalRect(), &widget->_corners);
        widget->_finalAlpha = context.Alpha * widget->Alpha;
        widget->_clip = context.Clip;
        widget->_root = &root;
        widget->_layoutFrame = Time().FrameCount;
        items.push_back({widget, context.PanelDepth, context.PanelOrder, widget->Depth, order});
        // Only the first widget sets what is handed down. A second one on the same object is
        // multiplied by the first one's alpha too, but passes nothing on.
        if (first) {
            // What lies below takes this widget's alpha, and anchors to its rectangle.
            context.Alpha = widget->_finalAlpha;
            context.Container = rect;
            first = false;
        }
    }
    // An inactive child leaves out its whole subtree. The loop runs over a copy of the child list.
    for (SceneObject* child : std::vector<SceneObject*>(object.Children()))
        if (child->IsActive()) LayoutObject(*child, root, toUi, context, measure, items);
}

// Drawing

void UISystem::Draw(Canvas& canvas) {
    // Needs a layout just before it, since the widgets are reached through plain pointers without
    // asking whether they still live.
    for (const Range& range : _ranges) {
        const UIRoot* root = range.Root.Get();
        if (!root) continue;
        UIDraw draw(canvas, root->PixelsPerUnit(), Vec2{root->HalfWidth(), 1} * root->PixelsPerUnit());
        canvas.SetDepth(root->Depth);
        for (size_t i = range.Begin; i < range.End; ++i) {
            const UIWidget& widget = *_drawn[i];
            if (!widget.IsVisible()) continue;
            // The clip is narrowed to the widget's own pixels as well. Each push needs the pop
            // below, under the same condition, or the clip would cut the widgets that follow.
            if (widget.Clip()) canvas.PushClip(draw.PixelRect(widget).Intersect(draw.ToPixels(*widget.Clip())));
            canvas.SetAlpha(widget.FinalAlpha());
            Guard(widget, "Draw", [&] { widget.Draw(draw); });
            if (widget.Clip()) canvas.PopClip();
        }
    }
    // Whoever draws on this canvas next starts from full alpha and depth 0.
    canvas.SetAlpha(1);
    canvas.SetDepth(0);
}

void UISystem::OnPrepareDraw() {
    // Runs also when nothing will be drawn, because hit tests read the result.
    Layout();
    // The renderer draws its overlay over the 3D scene at the end of the frame; a frame that is not drawn needs none.
    if (Renderer* renderer = SharedStore::Find<Renderer>()) {
        if (renderer->DrawsScreen()) Draw(renderer->Overlay());
        return;
    }
    const Window* window = SharedStore::Find<Window>();
    if (!window || window->Mode() == DisplayMode::OnDemand) return;
    Draw(Shared<Canvas>());
    // The canvas is only filled here; `OnDraw` flushes it, and the flag tells it that there is
    // something to flush.
    _drawPending = true;
}

void UISystem::OnDraw() {
    if (!_drawPending) return;
    _drawPending = false;
    Shared<Canvas>().Flush(Shared<Window>().Screen(), *_shaders);
}

void UISystem::Render(RenderTarget& target) {
    Layout(target.Size());
    Canvas& canvas = Shared<Canvas>();
    // Whatever still waits on the shared canvas would otherwise end up in the target's picture.
    canvas.Discard();
    Draw(canvas);
    canvas.Flush(target, *_shaders);
    // Puts the screen's layout back, so later touches are not tested against the target's size.
    Layout();
}

// Touches

UIWidget* UISystem::TouchCatcher() const {
    for (auto i = _drawn.rbegin(); i != _drawn.rend(); ++i)
        if ((*i)->CatchAllTouches && (*i)->IsVisible()) return *i;
    return nullptr;
}

SceneObject* UISystem::ModalDialog() const {
    for (auto i = _drawn.rbegin(); i != _drawn.rend(); ++i)
        if ((*i)->Modal && (*i)->IsVisible()) {
            SceneObject& object = (*i)->Object();
            // The parent stands for the dialog, so siblings of the modal widget, such as its
            // buttons, count as inside. A modal widget without a parent stands for itself.
            return object.Parent() ? object.Parent() : &object;
        }
    return nullptr;
}

SceneObject* UISystem::ControlObject(const UIWidget& widget) const {
    const UIRoot* root = widget.Root();
    for (SceneObject* at = &widget.Object(); at; at = at->Parent()) {
        for (const UIControl* control : Running<UIControl>(*at))
            if (control->IsTouchable()) return at;
        // Checked after the controls, so one on the root's own object still counts. A widget
        // without a root is followed to the top of its tree.
        if (root && at == &root->Object()) break;
    }
    return nullptr;
}

SceneObject* UISystem::HitTest(Vec2 pixels, UIWidget** blocker) {
    if (blocker) *blocker = nullptr;
    // A catcher takes the touch wherever it lands, and the point is not looked at. The result is
    // none when no touchable control lies at or above it.
    if (UIWidget* catcher = TouchCatcher()) {
        if (blocker) *blocker = catcher;
        return ControlObject(*catcher);
    }
    SceneObject* hit = HitWidgets(pixels, blocker);
    // A dialog takes what lands outside it, also on controls that a registry still lists.
    if (SceneObject* dialog = ModalDialog(); dialog && hit && !hit->IsWithin(dialog)) {
        if (blocker) *blocker = nullptr;
        return nullptr;
    }
    return hit;
}

// Searches the roots from the top down. The first widget that takes the point ends the search,
// even if it has no control, so nothing beneath it is reached.
SceneObject* UISystem::HitWidgets(Vec2 pixels, UIWidget** blocker) {
    for (auto range = _ranges.rbegin(); range != _ranges.rend(); ++range) {
        UIRoot* root = range->Root.Get();
        if (!root || !root->IsRunning()) continue;
        const Vec2 point = root->ToUi(pixels);
        if (root->UseRegistry) {
            const size_t count = Shared<UIHelper>().Raycast(point, *root, _hits);
            const UIHelperHit* top = nullptr;
            // The registry's hits are compared by draw rank rather than taken in the order they
            // come.
            for (size_t i = 0; i < count; ++i)
                if (!top || _hits[i].Widget->DrawRank() > top->Widget->DrawRank()) top = &_hits[i];
            // Nothing of this root is under the point, so the next lower root gets its turn.
            if (!top) continue;
            if (blocker) *blocker = top->Widget;
            return ControlObject(*top->Widget);
        }
        // The test comes before the step down, so the unsigned index cannot pass below zero: a
        // range of 0 to 3 visits 2, 1, 0.
        for (size_t i = range->End; i-- > range->Begin;) {
            UIWidget& widget = *_drawn[i];
            if (!widget.IsVisible() || !widget.BlocksTouches() || !widget.UiRect().Contains(point)) continue;
            // The part of a widget that its panel cuts off cannot be touched.
            if (widget.Clip() && !widget.Clip()->Contains(point)) continue;
            if (blocker) *blocker = &widget;
            return ControlObject(widget);
        }
    }
    return nullptr;
}

void UISystem::Dispatch(SceneObject& object, int finger, Vec2 pixels, Vec2 delta, void (*call)(UIControl&)) {
    const UIRoot* root = object.GetInParents<UIRoot>();
    // Collected before the first call and held as `Ref`: a handler may destroy or switch off the
    // object's other controls, which the loop below then skips.
    std::vector<Ref<UIControl>> controls;
    for (UIControl* control : Running<UIControl>(object))
        if (control->IsTouchable()) controls.emplace_back(control);
    for (const Ref<UIControl>& ref : controls) {
        UIControl* control = ref.Get();
        if (!control || !control->IsRunning()) continue;
        UIEvent event;
        event.Control = control;
        event.Finger = finger;
        event.Pixels = pixels;
        event.Point = root ? root->ToUi(pixels) : pixels;
        // Pixels become the root's units: at 360 pixels a unit, a move of 36 pixels arrives as
        // 0.1. Without a root the pixels are passed on as they are.
        event.Delta = root ? delta / root->PixelsPerUnit() : delta;
        const UIEventScope scope(event);
        Guard(*control, "touch", [&] { call(*control); });
    }
}

void UISystem::OnInput() {
    const Input* input = SharedStore::Find<Input>();
    if (!input) return;
    const bool news = std::any_of(input->Touches().begin(), input->Touches().end(),
                                  [](const bly::Touch& t) { return t.Phase == TouchPhase::Began; });
    // A new touch should meet the widgets where they stand now. A destroyed widget also forces a
    // layout, before anything follows its pointer in `_drawn`.
    if (news || AnyGone()) Layout();
    HandleTouches();
    HandleKeys();
    HandleHover();
}

void UISystem::HandleTouches() {
    const Input& input = Shared<Input>();
    // Works on a copy, so handlers that affect the input do not disturb the loop.
    for (const bly::Touch& touch : std::vector<bly::Touch>(input.Touches())) {
        if (touch.Phase == TouchPhase::Began)
            Begin(touch.Id, touch.Position);
        else if (touch.Phase == TouchPhase::Ended)
            End(touch.Id, touch.Position, false);
        else
            Move(touch.Id, touch.Position);
    }
    // A finger that went without an end (the window lost focus) lets go without a click.
    for (auto i = _fingers.begin(); i != _fingers.end();) {
        if (input.FindTouch(i->first)) {
            ++i;
            continue;
        }
        // `End` erases this entry, so its values are copied and the iterator is moved on first.
        const int id = i->first;
        const Vec2 last = i->second.Last;
        ++i;
        End(id, last, true);
    }
}

void UISystem::Begin(int id, Vec2 pixels) {
    Finger finger;
    finger.Start = finger.Last = pixels;
    SceneObject* target = HitTest(pixels);
    finger.Pressed = target;
    // Stored before the handlers run, and also when nothing was hit; later moves and the end of
    // such a finger then find no pressed object and send nothing.
    _fingers[id] = finger;
    if (target) Dispatch(*target, id, pixels, {}, [](UIControl& c) { c.Pressed(true); });
}

void UISystem::Move(int id, Vec2 pixels) {
    const auto found = _fingers.find(id);
    if (found == _fingers.end()) return;
    Finger& finger = found->second;
    const Vec2 delta = pixels - finger.Last;
    finger.Last = pixels;
    SceneObject* pressed = finger.Pressed.Get();
    if (!pressed) return;
    // Grows with the height of the screen: 12 pixels at 720 lines, 18 at 1080.
    const float threshold = DragThreshold * static_cast<float>(ScreenSize().y) / 720;
    if (!finger.Dragged && glm::length(pixels - finger.Start) > threshold) {
        finger.Dragged = true;
        // The drag belongs to the first control from the pressed one upwards that moves with drags.
        for (SceneObject* at = pressed; at && !finger.Dragging; at = at->Parent())
            for (const UIControl* control : Running<UIControl>(*at))
                if (control->WantsDrag()) {
                    finger.Dragging = at;
                    break;
                }
        if (SceneObject* dragging = finger.Dragging.Get())
            Dispatch(*dragging, id, pixels, {}, [](UIControl& c) { c.DragStarted(); });
        // The movement up to the threshold counts too, so the content stays under the finger.
        if (SceneObject* dragging = finger.Dragging.Get()) {
            // With a threshold of 12, a finger going from 100 to 110 and then 115 sends nothing at
            // first and then 15 at once; a next step to 118 sends 3.
            const Vec2 sinceStart = pixels - finger.Start;
            const UIRoot* root = dragging->GetInParents<UIRoot>();
            const float ppu = root ? root->PixelsPerUnit() : 1;
            for (UIControl* control : Running<UIControl>(*dragging)) {
                UIEvent event{control, id, pixels, root ? root->ToUi(pixels) : pixels, sinceStart / ppu};
                const UIEventScope scope(event);
                Guard(*control, "touch", [&] { control->Dragged(event.Delta); });
            }
        }
        // This movement has been sent in full; going on would send its last step a second time.
        return;
    }
    if (SceneObject* dragging = finger.Dragging.Get(); dragging && delta != Vec2{0}) {
        const UIRoot* root = dragging->GetInParents<UIRoot>();
        const float ppu = root ? root->PixelsPerUnit() : 1;
        for (UIControl* control : Running<UIControl>(*dragging)) {
            UIEvent event{control, id, pixels, root ? root->ToUi(pixels) : pixels, delta / ppu};
            const UIEventScope scope(event);
            Guard(*control, "touch", [&] { control->Dragged(event.Delta); });
        }
    }
}

void UISystem::End(int id, Vec2 pixels, bool lost) {
    const auto found = _fingers.find(id);
    if (found == _fingers.end()) return;
    // Copied and erased before any handler runs, so the finger no longer counts as down while they
    // do. The drag ends first, then the release is sent, then the click.
    const Finger finger = found->second;
    _fingers.erase(found);
    if (SceneObject* dragging = finger.Dragging.Get())
        Dispatch(*dragging, id, pixels, {}, [](UIControl& c) { c.DragEnded(); });
    SceneObject* pressed = finger.Pressed.Get();
    if (!pressed) return;
    // The release reaches the pressed control even under a fader; the click needs the finger to end on it.
    Dispatch(*pressed, id, pixels, {}, [](UIControl& c) { c.Pressed(false); });
    // An object that took the drag rules out the click, not the distance moved. `Pressed` is asked
    // again because the release handlers may have destroyed the object, and the hit test is new
    // because they may have changed what lies there.
    if (!lost && !finger.Dragging && finger.Pressed && HitTest(pixels) == pressed)
        Dispatch(*pressed, id, pixels, {}, [](UIControl& c) { c.Clicked(); });
}

void UISystem::HandleKeys() {
    Input& input = Shared<Input>();
    SceneObject* dialog = ModalDialog();
    // The steering keys are the dialog's too: the simulated tilt eases back to level behind it.
    input.TakeSteeringKeys(dialog != nullptr);
    const auto listed = [](const std::vector<Ref<UIControl>>& list, const UIControl* control) {
        return std::any_of(list.begin(), list.end(), [&](const Ref<UIControl>& c) { return c.Get() == control; });
    };
    const auto send = [](UIControl& control, void (*call)(UIControl&)) {
        const UIWidget* area = control.TouchArea();
        // A key has no place on the screen, so the centre of the control's touch area stands in,
        // or zero without one.
        const Vec2 pixels = area && area->Root() ? area->Root()->ToPixels(area->UiCentre()) : Vec2{0};
        UIEvent event{&control, UIEvent::KeyFinger, pixels, area ? area->UiCentre() : Vec2{0}, {}};
        const UIEventScope scope(event);
        Guard(control, "key", [&] { call(control); });
    };
    const auto anyKey = [&](const UIControl& control, bool (Input::*test)(std::string_view) const) {
        // `test` chooses between a key that has just gone down and one that is held. Any one of
        // the control's keys is enough, so with two of them held, letting go of one does not
        // release the control.
        const std::vector<std::string> keys = control.Keys();
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return (input.*test)(k); });
    };
    // A control switched off under a held key still hears the release, and takes the key again when it comes back.
    for (const Ref<UIControl>& ref : std::vector<Ref<UIControl>>(_keyDown)) {
        UIControl* control = ref.Get();
        if (!control || control->IsRunning()) continue;
        // Only the release is sent, with no click after it.
        send(*control, [](UIControl& c) { c.Pressed(false); });
        _keyWaiting.push_back(ref);
    }
    std::erase_if(_keyDown, [](const Ref<UIControl>& c) { return !c || !c->IsRunning(); });
    // Once the key is let go, the wait is over, and a later press has to be a new one.
    std::erase_if(_keyWaiting, [&](const Ref<UIControl>& c) { return !c || !anyKey(*c, &Input::Key); });
    // A copy, because handlers may make controls join or leave.
    for (const Ref<UIControl>& ref : std::vector<Ref<UIControl>>(_controls)) {
        UIControl* control = ref.Get();
        if (!control || control->Key.empty() || !control->IsRunning() || !control->IsTouchable()) continue;
        const bool held = listed(_keyDown, control);
        const bool down = anyKey(*control, &Input::KeyDown);
        const bool kept = anyKey(*control, &Input::Key);
        const bool waiting = listed(_keyWaiting, control);
        // A held key alone does not press a control; it must have gone down now or have been
        // waiting since it did.
        if (!held && (down || (kept && waiting))) {
            // A key works the control the player can see, not under a fader, and only inside a dialog that shows.
            // A key that they take works it once they are gone, if it is still held: driving goes on after a fade.
            const UIWidget* area = control->TouchArea();
            if ((area && !area->IsVisible()) || TouchCatcher() || (dialog && !control->Object().IsWithin(dialog))) {
                if (!waiting) _keyWaiting.emplace_back(control);
                continue;
            }
            std::erase_if(_keyWaiting, [&](const Ref<UIControl>& c) { return c.Get() == control; });
            _keyDown.emplace_back(control);
            send(*control, [](UIControl& c) { c.Pressed(true); });
        } else if (held && !kept) {
            std::erase_if(_keyDown, [&](const Ref<UIControl>& c) { return c.Get() == control; });
            send(*control, [](UIControl& c) { c.Pressed(false); });
            // A catcher that came up while the key was held suppresses the click, but not the
            // release.
            if (!TouchCatcher()) send(*control, [](UIControl& c) { c.Clicked(); });
        }
    }
}

void UISystem::HandleHover() {
    const Window* window = SharedStore::Find<Window>();
    if (!window || window->Mode() != DisplayMode::Window) return;
    const Input& input = Shared<Input>();
    if (input.FindTouch(bly::Touch::MouseId)) return;  // A held button keeps what it pressed.
    SceneObject* over = HitTest(input.MousePosition());
    // Events are sent only when the object under the mouse changes, and the old one hears that it
    // was left before the new one is entered.
    if (over == _hovered.Get()) return;
    if (SceneObject* old = _hovered.Get())
        Dispatch(*old, bly::Touch::MouseId, input.MousePosition(), {}, [](UIControl& c) { c.Hovered(false); });
    _hovered = over;
    if (over) Dispatch(*over, bly::Touch::MouseId, input.MousePosition(), {}, [](UIControl& c) { c.Hovered(true); });
}

}  // namespace bly
