#pragma once

#include <functional>
#include <vector>

#include "vehicle/VehicleInputManager.h"

namespace bly {

class AccidentSite;
class DoorHinge;

/// The player's ambulance: rear doors on sprung hinges, the patient on the stretcher, the interior light and the
/// camera of the loading scene. It loads the patient of an accident site while the screen is dark, holds itself on the
/// handbrake until the patient is aboard, and reports speed, crashes, distance and fuel to the achievements.
class AmbulanceVehicle : public VehicleInputManager {
public:
    static constexpr float ClosedSpring = 800;  ///< N·m/rad: the doors shut and still.
    static constexpr float SwingSpring = 10;    ///< While they swing during the loading and in the garage.
    static constexpr float LooseSpring = 60;    ///< After a crash, until the next loading.
    static constexpr float OpenAngle = 109;     ///< Degrees.
    static constexpr float LoadSeconds = 2;
    static constexpr float CrashDrop = 50;  ///< km/h lost in one step that counts as a crash.
    static constexpr int Poses = 4;         ///< Of the stretcher patient, chosen by the animator's "Number".

    Ref<SceneObject> AccidentCamera;
    /// The first opens to one side, the others to the other.
    std::vector<Ref<DoorHinge>> DoorHinges;
    Ref<SceneObject> Patient;
    Ref<SceneObject> InteriorLight;

    static void Describe(Schema& s);

    /// Keeps the site and the session's handler; the vehicle holds still from now until the patient is aboard.
    void LoadPatient(Ref<AccidentSite> site, std::function<void(AccidentSite*)> onCompleted);
    /// In the dark of the fade: the site's figure moves onto the stretcher, the doors fly open and swing shut, and
    /// 2 s later the handler hears the site.
    void StartPatientLoading();
    /// When the HUD returns: the loading scene's light and camera go off.
    void FinishPatientLoading();
    void ShowPatient(bool show);
    bool IsPatient() const;
    bool IsLoading() const { return _site.Get() != nullptr || _loading; }
    void OpenDoors();
    void CloseDoors();
    /// Keeps each door's target.
    void SetDoorSpring(float spring);

    void GetInput(CarInput& input) override;
    void OnCreate() override;
    void OnStep() override;

private:
    void Report(const char* key, int value);

    std::function<void(AccidentSite*)> _onCompleted;
    Ref<AccidentSite> _site;
    bool _loading = false;
    float _prevSpeed = 0;
    int _prevDistance = 0;
    float _prevFuelConsumed = 0;
};

}  // namespace bly
