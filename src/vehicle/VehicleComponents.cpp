/*
 * Adds the vehicle code's component types to the registry that the caller passes in, grouped by
 * kind. It keeps no state of its own, so what gets added depends only on the template lists below.
 */
#include "vehicle/VehicleComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "vehicle/AlarmBeacons.h"
#include "vehicle/AmbulanceVehicle.h"
#include "vehicle/CameraFreeView.h"
#include "vehicle/CameraSmoothFollow.h"
#include "vehicle/DoorHinge.h"
#include "vehicle/InputSchemes.h"
#include "vehicle/ParticleEffects.h"
#include "vehicle/Rain.h"
#include "vehicle/SceneRecorder.h"
#include "vehicle/TurnSignals.h"
#include "vehicle/VehicleDashboard.h"
#include "vehicle/VehicleInputManager.h"
#include "vehicle/VehicleMirror.h"
#include "vehicle/VehicleRig.h"

namespace bly {

// A type is named here and its header included above. One header can supply several types:
// TurnSignals.h brings BeaconLight, TurnSignals and ReverseLights.
void RegisterVehicleComponents(ComponentRegistry& registry) {
    registry.Add<AlarmBeacons, BeaconLight, TurnSignals, ReverseLights>();
    registry.Add<CameraSettings, CameraSmoothFollow, CameraFreeView, CameraTopFollow>();
    registry.Add<AxisPlayerInput, ButtonPlayerInput, TiltPlayerInput, WheelPlayerInput, GamepadPlayerInput>();
    registry.Add<VehicleInputManager, AmbulanceVehicle, VehicleAccessory, DoorHinge>();
    registry.Add<VehicleDashboard, NumberDisplay, VehicleMirror, VehicleRig>();
    registry.Add<Rain, ParticleVeloManager, AddRandomForce, ExtractChildObjects>();
    registry.Add<SceneRecorder>();
}

}  // namespace bly
