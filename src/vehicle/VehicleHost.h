#pragma once

namespace bly {

class SceneObject;
class UIButton;
class UILabel;
class UISprite;

/// What the driving session hands the player's vehicle: the main camera with its three driving behaviours and the
/// HUD widgets that the vehicle keeps up to date. The session implements it and makes itself the scene's one:
/// `Current<VehicleHost>() = Ref<VehicleHost>(this, Life());`. Without one (the garage) the vehicle takes no camera
/// and drives no HUD.
class VehicleHost {
public:
    /// The camera object with `CameraSmoothFollow`, `CameraFreeView` and `CameraTopFollow`; null for none.
    virtual SceneObject* MainCamera() const = 0;
    /// A game pad drives: the first-person view looks round with its right stick.
    virtual bool UsesGamePad() const = 0;
    virtual UIButton* BeaconsButton() const = 0;
    /// Its parent is shown only for a vehicle with a tank.
    virtual UISprite* FuelGauge() const = 0;
    virtual UILabel* SpeedLabel() const = 0;

protected:
    ~VehicleHost() = default;
};

/// The three things the ambulance does to the accident site it loads a patient from. The session's site implements it.
class AccidentSite {
public:
    virtual void HidePatient() = 0;
    /// The lying figure's renderer, whose clothes the stretcher patient takes; null for none.
    virtual class MeshRenderer* PatientRenderer() const = 0;
    virtual void EnableTrigger(bool enabled) = 0;

protected:
    ~AccidentSite() = default;
};

}  // namespace bly
