#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/scene/Ref.h"

namespace bly {

class SceneObject;
class UIWidget;

/// A widget that a touch met.
struct UIHelperHit {
    Vec2 Point;  ///< Where, in its root's UI space.
    SceneObject* Object = nullptr;
    UIWidget* Widget = nullptr;
};

/// The registry of on-screen touch widgets of a UI that takes touches only through it (`UIRoot::UseRegistry`, the
/// drive's HUD): `Shared<UIHelper>()`, kept for the whole game. A record holds a widget and its hit box, which is
/// kept from registration (cached) or worked out at each test. The same widget may be registered more than once.
class UIHelper {
public:
    static constexpr size_t MaxHits = 50;  ///< The toolkit's buffer of hits.

    /// The widget's own box, or `box` (UI units, in the widget's own space) in its place. Nothing for none.
    void AddWidget(UIWidget* widget, bool cache, std::optional<Rect> box = {});
    /// The touch area of the control on the object, cached.
    void Add(SceneObject* object);
    void Remove(SceneObject* object);
    /// Every record of the widget.
    void RemoveWidget(UIWidget* widget);
    /// Every object with a control at or below `root`, depth first; logs each name.
    void AddAll(SceneObject& root, bool cache);
    void RemoveAll(SceneObject& root);
    void Clear() { _records.clear(); }
    size_t Count() const { return _records.size(); }

    /// The widget's box in its root's UI space; `box` in place of its own rectangle when given.
    static Rect CalculateBounds(const UIWidget& widget, std::optional<Rect> box = {});
    /// The visible registered widgets whose boxes hold the point, in registration order. Returns how many it wrote.
    size_t Raycast(Vec2 uiPoint, const class UIRoot& root, std::span<UIHelperHit> hits);

private:
    struct Record {
        Ref<UIWidget> Widget;
        std::optional<Rect> Box;  ///< In the widget's own space.
        bool Cache;
        Rect Cached;
    };

    std::vector<Record> _records;
};

}  // namespace bly
