/*
 * Turns a button into the entry of one patient and back into an empty one. Fill keeps the
 * patient's pointer in the button's tag, where Patient finds it later, along with the name of the
 * authored sprite. The pointer is not owned, so a patient has to outlive its stay on the button.
 */
#include "session/ui/EmergencyButton.h"

#include "data/PatientObjectData.h"
#include "data/RuTools.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Tag.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "session/ui/GameMenuHelper.h"

namespace bly::EmergencyButton {

Color CategoryColor(int category) {
    if (category == 1) return RuTools::darkgreen;
    if (category == 3) return Color{1, 0, 0, 1};
    return RuTools::orange;
}

void Fill(UIButton& button, PatientObjectData* patient) {
    Tag& tag = button.Object().GetOrAdd<Tag>();
    const WidgetHelper* row = button.Get<WidgetHelper>();
    // Widget 0 has to be the label and widget 1 the sprite; one that is missing or of another type
    // comes out null and is passed over.
    auto* label = row ? dynamic_cast<UILabel*>(row->Widget(0)) : nullptr;
    auto* sprite = row ? dynamic_cast<UISprite*>(row->Widget(1)) : nullptr;
    // The authored sprite comes back when an emptied button is filled again.
    if (sprite && tag.StringValue.empty() && sprite->Sprite != "Empty") tag.StringValue = sprite->Sprite;
    if (patient) {
        tag.ObjectValue = patient;
        if (sprite && !tag.StringValue.empty()) sprite->Sprite = tag.StringValue;
        const Color color = CategoryColor(patient->Category);
        if (label) {
            label->Text = patient->Name + ", " + std::to_string(patient->LastGPSDistance()) + " km";
            label->Tint = color;
        }
        if (sprite) sprite->Tint = color;
    } else {
        // Only the patient goes; the sprite name stays in the tag for the next fill.
        tag.ObjectValue.reset();
        if (label) label->Text.clear();
        if (sprite) sprite->Sprite = "Empty";
    }
    button.SetInteractable(patient != nullptr);
}

PatientObjectData* Patient(const UIButton& button) {
    Tag* tag = button.Get<Tag>();
    if (!tag) return nullptr;
    // The tag holds a pointer, so this is a pointer to that pointer, and null when no patient is
    // stored.
    PatientObjectData** patient = tag->ObjectAs<PatientObjectData*>();
    return patient ? *patient : nullptr;
}

}  // namespace bly::EmergencyButton
