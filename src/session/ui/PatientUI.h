#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace bly {

/// The HUD's patient panel that the ambulance shows while it loads a patient.
class PatientUI : public Component {
public:
    static void Describe(Schema&) {}
    void Show() { Object().SetActive(true); }
    void Hide() { Object().SetActive(false); }
};

}  // namespace bly
