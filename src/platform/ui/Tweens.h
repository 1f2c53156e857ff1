#pragma once

#include "platform/core/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UITweener.h"

namespace bly {

class AudioSource;

/// Fades the widget or panel on its object.
class TweenAlpha final : public UITweener {
public:
    float From = 1, To = 1;

    static void Describe(Schema& schema);
    float Value() const;
    void SetValue(float alpha);

protected:
    void Apply(float eased, bool finished) override;
};

/// Tints the widget on its object, alpha included.
class TweenColor final : public UITweener {
public:
    Color From = Color::White, To = Color::White;

    static void Describe(Schema& schema);
    Color Value() const;
    void SetValue(const Color& color);

protected:
    void Apply(float eased, bool finished) override;
};

/// The object's local scale.
class TweenScale final : public UITweener {
public:
    Vec3 From{1}, To{1};

    static void Describe(Schema& schema);
    Vec3 Value() const;
    void SetValue(const Vec3& scale);

protected:
    void Apply(float eased, bool finished) override;
};

/// The object's local position, or its place in the world.
class TweenPosition final : public UITweener {
public:
    Vec3 From{0}, To{0};
    bool World = false;

    static void Describe(Schema& schema);
    Vec3 Value() const;
    void SetValue(const Vec3& position);

protected:
    void Apply(float eased, bool finished) override;
};

/// The object's local rotation, as Euler angles in degrees that are blended one by one (so a turn of 360 is a turn).
class TweenRotation final : public UITweener {
public:
    Vec3 From{0}, To{0};

    static void Describe(Schema& schema);

protected:
    void Apply(float eased, bool finished) override;
};

/// The object's whole pose in the world, from one object's to another's: position, rotation and scale. Without `From`
/// it starts from where the object stood when the tween first played.
class TweenTransform final : public UITweener {
public:
    Ref<SceneObject> From, To;

    static void Describe(Schema& schema);

protected:
    void Apply(float eased, bool finished) override;

private:
    bool _haveStart = false;
    Vec3 _startPosition{0}, _startScale{1};
    Quat _startRotation;
};

/// The volume of the audio source on its object.
class TweenVolume final : public UITweener {
public:
    float From = 0, To = 1;

    static void Describe(Schema& schema);

protected:
    void Apply(float eased, bool finished) override;
};

/// Gets or adds a tween on the object, sets it to go from the present value to `to` in `duration`, and plays it.
template <class T, class V>
T& BeginTween(SceneObject& object, float duration, const V& to) {
    T& tween = object.GetOrAdd<T>();
    tween.From = tween.Value();
    tween.To = to;
    tween.Duration = duration;
    tween.Style = TweenStyle::Once;
    tween.PlayForward();
    tween.ResetToBeginning();
    return tween;
}

}  // namespace bly
