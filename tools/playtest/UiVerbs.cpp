// Fingers on the widgets of the UI by name, through the same hit test as a player's, and what the UI shows.

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/Template.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISkin.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISystem.h"
#include "playtest/AssetCheck.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {
namespace {

constexpr int DragFrames = 10;  ///< A drag takes a third of a second, as a quick finger does.

// The sizes must be compared first, because std::equal reads as many characters of b as a has. The
// casts keep tolower defined for bytes above 127, which a plain char may hold as negatives.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Looks at the object's own components only, not at its parents or children. A control that isn't
// running or isn't touchable doesn't count.
bool HasControl(const SceneObject& object) {
    return std::any_of(object.Components().begin(), object.Components().end(), [](const auto& component) {
        const auto* control = dynamic_cast<const UIControl*>(component.get());
        return control && control->IsRunning() && control->IsTouchable();
    });
}

/// Where a finger on the widget lands: the middle of the part that its clip lets show.
Vec2 Middle(const UIWidget& widget) {
    Rect rect = widget.UiRect();
    // Without the clip, a half-hidden row would be touched where nobody sees it: a widget from 0
    // to 4 clipped to 0 to 1 is touched at .5, not at 2.
    if (widget.Clip()) rect = rect.Intersect(*widget.Clip());
    return widget.Root()->ToPixels({rect.X + rect.Width * .5f, rect.Y + rect.Height * .5f});
}

/// The topmost visible widget of that name, one with a control first.
UIWidget* Visible(const std::string& name) {
    UISystem& ui = Shared<UISystem>();
    ui.Layout();
    const std::vector<UIWidget*>& widgets = ui.Widgets();
    // The first pass passes over widgets without a control, so a button wins over a label of the
    // same name drawn above it. The second pass takes any visible match, which Reachable can still
    // accept if ControlObject finds a control for it.
    for (const bool needControl : {true, false})
        for (auto i = widgets.rbegin(); i != widgets.rend(); ++i)
            if ((*i)->IsVisible() && SameName((*i)->Object().Name, name) &&
                (!needControl || HasControl((*i)->Object())))
                return *i;
    return nullptr;
}

/// The point to touch the widget at; fails when it is hidden or something else would take the touch.
Vec2 Reachable(const std::string& name) {
    const UIWidget* widget = Visible(name);
    if (!widget) throw ScriptFailure("no visible widget is called \"" + name + "\"");
    UISystem& ui = Shared<UISystem>();
    const Vec2 pixels = Middle(*widget);
    UIWidget* blocker = nullptr;
    SceneObject* reached = ui.HitTest(pixels, &blocker);
    SceneObject* wanted = ui.ControlObject(*widget);
    // This test has to precede the comparison: if the hit test also reached nothing, two nulls
    // would be equal and the widget would pass as reachable.
    if (!wanted) throw ScriptFailure("\"" + name + "\" takes no touch");
    if (reached != wanted)
        throw ScriptFailure("\"" + name + "\" is covered by " + (blocker ? blocker->Object().Path() : "nothing"));
    return pixels;
}

// Shared by the tap, press, release and drag verbs. Press adds an entry and release erases it, so
// a finger stays down across the script lines between them.
struct Fingers {
    std::map<std::string, std::pair<int, Vec2>> Held;  ///< By widget name (lower case): finger and where.

    // Gives the lowest id that neither the input nor Held has in use: with 0 and 2 taken it
    // returns 1. This lets a tap or drag run while other fingers are pressed.
    int Free() const {
        const Input& input = Shared<Input>();
        for (int id = 0;; ++id) {
            const bool taken = input.FindTouch(id) || std::any_of(Held.begin(), Held.end(),
                                                                  [&](const auto& h) { return h.second.first == id; });
            if (!taken) return id;
        }
    }
};

// Makes the key for Held, so that a press of "Play" is found again by a release of "play", in line
// with SameName ignoring case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// Code points of UTF-8 text; a broken byte is skipped (the label shows it as a box, which the font check reports).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 110 means two bytes, 1110 three and
        // 11110 four. A continuation byte, 10 at the top, can't start a character and gets 0.
        const size_t length = byte < 0x80         ? 1
                              : (byte >> 5) == 6  ? 2
                              : (byte >> 4) == 14 ? 3
                              : (byte >> 3) == 30 ? 4
                                                  : 0;
        // Only one byte is consumed, so reading picks up again at the next valid start. A
        // three-byte character cut off after two bytes yields two U+FFFD.
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the first byte, then each further byte adds six
        // bits. For E2 82 AC: 2, then 0x82, then 0x20AC.
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += length;
    }
    return out;
}

/// Every sprite that a document names exists, and the font has every letter of every label.
void CheckWidgets(AssetCheck& check, const std::string& file, const SceneObject& root, Font& font) {
    for (const UISprite* sprite : root.GetAllInChildren<UISprite>(true))
        if (!Shared<UISkin>().Has(sprite->Sprite))
            check.Problem(file + ": " + sprite->Object().Path() + ": no sprite \"" + sprite->Sprite + "\"");
    // Colour codes are stripped first, so their characters aren't looked up in the font. Only the
    // first missing glyph of a label is reported.
    for (const UILabel* label : root.GetAllInChildren<UILabel>(true))
        for (const char32_t code : CodePoints(StripColorCodes(label->Text)))
            if (code != '\n' && !font.Has(code)) {
                check.Problem(fmt::format("{}: {}: the font has no glyph U+{:04X}", file, label->Object().Path(),
                                          static_cast<uint32_t>(code)));
                break;
            }
}

}  // namespace

void CheckUi(AssetCheck& check) {
    // The outer Try covers loading the font and listing the names; each template and scene then
    // runs in a Try of its own.
    check.Try([&] {
        const std::shared_ptr<Font> font = Font::Default();
        for (const std::string& name : AssetCheck::Names("templates", ".json"))
            check.Try([&] { CheckWidgets(check, "templates/" + name, LoadAsset<Template>(name)->Root(), *font); });
        for (const std::string& name : AssetCheck::Names("scenes", ".json"))
            check.Try([&] {
                for (const Ref<SceneObject>& root : SceneReader::ReadScene(name).Roots)
                    if (root) {
                        CheckWidgets(check, "scenes/" + name, *root, *font);
                        Shared<Scene>().DestroyNow(*root);
                    }
            });
    });
}

void AddUiVerbs(Playtest& playtest) {
    auto fingers = std::make_shared<Fingers>();
    playtest.AddVerb("tap", [&playtest, fingers](const Arguments& args) {
        const Vec2 at = Reachable(args.From(0));
        const int id = fingers->Free();
        Shared<Input>().InjectTouchDown(id, at);
        // The frame between down and up lets the UI run with the finger down; otherwise both
        // events would fall into the same frame.
        playtest.Frame();
        Shared<Input>().InjectTouchUp(id);
        playtest.Frame();
    });
    playtest.AddVerb("press", [&playtest, fingers](const Arguments& args) {
        const std::string name = args.From(0);
        // A second press would overwrite the entry in Held and lose the first finger's id, so no
        // release could lift it.
        if (fingers->Held.contains(Lower(name))) throw ScriptFailure("\"" + name + "\" is pressed already");
        const Vec2 at = Reachable(name);
        const int id = fingers->Free();
        fingers->Held[Lower(name)] = {id, at};
        Shared<Input>().InjectTouchDown(id, at);
        playtest.Frame();
    });
    playtest.AddVerb("release", [&playtest, fingers](const Arguments& args) {
        // Goes by the name alone, without a hit test, so a widget that has since been hidden or
        // covered can still be released.
        const auto held = fingers->Held.find(Lower(args.From(0)));
        if (held == fingers->Held.end()) throw ScriptFailure("\"" + args.From(0) + "\" is not pressed");
        Shared<Input>().InjectTouchUp(held->second.first);
        fingers->Held.erase(held);
        playtest.Frame();
    });
    // DX and DY are UI units, the screen being 2 high, so a script means the same at every size.
    playtest.AddVerb("drag", [&playtest, fingers](const Arguments& args) {
        const std::string name = args.Word(0);
        const Vec2 by{args.Number(1), args.Number(2)};
        const Vec2 from = Reachable(name);
        // Visible can't return null here, as Reachable has just found the widget and no frame has
        // run since.
        const float pixelsPerUnit = Visible(name)->Root()->PixelsPerUnit();
        const int id = fingers->Free();
        Shared<Input>().InjectTouchDown(id, from);
        playtest.Frame();
        for (int i = 1; i <= DragFrames; ++i) {
            // Each position is worked out from the start, so no rounding adds up and the last step
            // lands on the full distance. At 540 pixels per unit, a DX of .5 moves 27 pixels a
            // frame, 270 in all. The cast avoids an integer division that would give 0 until the
            // last step.
            Shared<Input>().InjectTouchMove(id, from + by * pixelsPerUnit * (static_cast<float>(i) / DragFrames));
            playtest.Frame();
        }
        Shared<Input>().InjectTouchUp(id);
        playtest.Frame();
    });

    playtest.AddKey("buttons", [] {
        UISystem* ui = SharedStore::Find<UISystem>();
        // Null means there is no UI at all, while an empty array means that nothing can be
        // touched.
        if (!ui || ui->Roots().empty()) return Json(nullptr);
        ui->Layout();
        Json names = Json::array();
        const std::vector<UIWidget*> widgets = ui->Widgets();
        for (auto i = widgets.rbegin(); i != widgets.rend(); ++i) {
            UIWidget& widget = **i;
            if (!widget.IsVisible() || !HasControl(widget.Object())) continue;
            const std::string& name = widget.Object().Name;
            // Only names already listed are skipped, so a covered button doesn't hide a reachable
            // one of the same name further down.
            if (std::find(names.begin(), names.end(), Json(name)) != names.end()) continue;
            // Tests the same point that tap would touch, so covered buttons are left out.
            if (ui->HitTest(Middle(widget)) == &widget.Object()) names.push_back(name);
        }
        return names;
    });
    // Follows the widget list's own order and keeps repeated texts. There is no hit test, so a
    // label under another widget is still listed.
    playtest.AddKey("texts", [] {
        UISystem* ui = SharedStore::Find<UISystem>();
        if (!ui || ui->Roots().empty()) return Json(nullptr);
        ui->Layout();
        Json texts = Json::array();
        for (const UIWidget* widget : ui->Widgets())
            if (const auto* label = dynamic_cast<const UILabel*>(widget); label && label->IsVisible())
                if (const std::string text = StripColorCodes(label->Text); !text.empty()) texts.push_back(text);
        return texts;
    });
}

}  // namespace bly
