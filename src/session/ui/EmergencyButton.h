#pragma once

namespace bly {

class PatientObjectData;
class UIButton;
struct Color;

/// The emergency buttons of the reward and GPS dialogs: the button's `Tag` holds the patient, its `WidgetHelper`
/// names its label and its sprite, which show the name and route length in the category's colour.
namespace EmergencyButton {

/// Dark green for simple, red for difficult, orange for the rest.
Color CategoryColor(int category);
/// Fills the button with the patient, or empties it for none (sprite "Empty"). It is usable exactly with a patient.
void Fill(UIButton& button, PatientObjectData* patient);
/// The patient in the button's tag, or none.
PatientObjectData* Patient(const UIButton& button);

}  // namespace EmergencyButton
}  // namespace bly
