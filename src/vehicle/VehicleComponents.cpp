#include "vehicle/VehicleComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/CameraFreeView.h"
#include "vehicle/CameraSmoothFollow.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/SceneRecorder.h"
#include "vehicle/TurnSignals.h"
#include "vehicle/VehicleInputManager.h"

namespace bly {

void RegisterVehicleComponents(ComponentRegistry& registry) {
    registry.Add<AlarmBeacons, BeaconLight, TurnSignals, ReverseLights>();
    registry.Add<CameraSettings, CameraSmoothFollow, CameraFreeView, CameraTopFollow>();
    registry.Add<AxisPlayerInput, ButtonPlayerInput, TiltPlayerInput, WheelPlayerInput, GamepadPlayerInput>();
    registry.Add<VehicleInputManager, VehicleAccessory>();
    registry.Add<SceneRecorder>();
}

}  // namespace bly
