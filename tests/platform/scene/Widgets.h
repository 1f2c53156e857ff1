/*
 * Gives the format tests a record and components whose `Describe` methods tell the schema which
 * fields and methods a document can name. Between them they cover inherited records, named enums,
 * references, signals, a check after reading and a required field. The fixture at the end
 * registers the components, so a test can name them in a template straight away.
 */
#pragma once

// Components and records with every kind of field, for the tests of the document format.

#include "SceneTest.h"
#include "platform/scene/Signal.h"

namespace bly {

enum class Mood { Calm = 1, Angry = 2, Sleepy = 4 };
// The unnamed argument only picks the overload by its type. The values 1, 2 and 4 leave gaps, so
// each name is paired with its value and not found by position.
inline EnumNames<Mood> NamesOf(Mood) {
    return {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}};
}

struct Span {
    float Low = 0;
    float High = 1;

    static void Describe(Schema& s) { s.Field("Low", &Span::Low).Field("High", &Span::High); }
};

struct Settings3 : Span {
    std::string Label;
    Mood Feel = Mood::Calm;
    std::vector<int> Counts;
    std::map<std::string, float> Table;
    std::optional<int> Maybe;
    Color Tint;
    Quat Turn;
    Vec3 Offset;
    Span Inner;
    std::array<int, 2> Pair{};

    static void Describe(Schema& s) {
        // Brings in the fields of `Span`, so Low and High stand beside the record's own fields as
        // well as inside Inner.
        s.Inherit<Settings3, Span>()
            .Field("Label", &Settings3::Label)
            .Field("Feel", &Settings3::Feel)
            .Field("Counts", &Settings3::Counts)
            .Field("Table", &Settings3::Table)
            .Field("Maybe", &Settings3::Maybe)
            .Field("Tint", &Settings3::Tint)
            .Field("Turn", &Settings3::Turn)
            .Field("Offset", &Settings3::Offset)
            .Field("Inner", &Settings3::Inner)
            .Field("Pair", &Settings3::Pair);
    }
};

/// Carries a text, a size and a method "OnOk", like `Button`, so that the two can collide.
class Label : public Component {
public:
    std::string Text;
    float Size = 1;
    int Clicks = 0;

    void OnOk() { ++Clicks; }

    static void Describe(Schema& s) {
        s.Field("Text", &Label::Text).Field("Size", &Label::Size).Method("OnOk", &Label::OnOk);
    }
};

class Button : public Component {
public:
    std::string Text;
    float Size = 1;
    Ref<SceneObject> Caption;
    Ref<Label> CaptionLabel;
    Ref<Component> Any;
    Ref<SceneObject> Prefab;
    std::vector<Ref<SceneObject>> Others;
    Binding OnOk;
    Signal<> OnClick;
    Span Range;
    int Clicks = 0;

    void Click() {
        // Counted before the signal fires, so a handler already sees the new number.
        ++Clicks;
        OnClick.Fire();
    }
    void Ok() {}

    // "OnOk" is given twice on purpose: as the binding field and as a method that runs `Ok`.
    // `Check` runs after the fields are read.
    static void Describe(Schema& s) {
        s.Field("Text", &Button::Text)
            .Field("Size", &Button::Size)
            .Field("Caption", &Button::Caption)
            .Field("CaptionLabel", &Button::CaptionLabel)
            .Field("Any", &Button::Any)
            .Field("Prefab", &Button::Prefab)
            .Field("Others", &Button::Others)
            .Field("OnOk", &Button::OnOk)
            .Field("OnClick", &Button::OnClick)
            .Field("Range", &Button::Range)
            .Method("Click", &Button::Click)
            .Method("OnOk", &Button::Ok)
            .AfterRead(&Button::Check);
    }

private:
    void Check(const FieldReader& in) {
        // Equal ends pass. A document that gives only Low as 2 fails, because High keeps its
        // default of 1.
        if (Range.Low > Range.High) in.Fail("the range's low end lies above its high end");
    }
};

/// A field that a document must give.
class Needy : public Component {
public:
    int Must = 0;

    static void Describe(Schema& s) { s.Required("Must", &Needy::Must); }
};

/// The scene tests, with these components known.
class FormatTest : public SceneTest {
protected:
    // The base constructor has already registered the probes, so these types come on top of them.
    FormatTest() { Shared<ComponentRegistry>().Add<Label, Button, Needy>(); }
};

}  // namespace bly
