/*
 * Tells the component registry the session's own types in one call, grouped as managers, patient
 * and hospital, and user interface, then passes the same registry on for the roadside types.
 */
#include "session/SessionComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "session/RoadsideComponents.h"
#include "session/VehicleAdapter.h"
#include "session/ZoGameManager.h"
#include "session/ZoPatient.h"
#include "session/ui/GameMenuHelper.h"
#include "session/ui/MessageManager.h"
#include "session/ui/OverlayManager.h"
#include "session/ui/PatientUI.h"
#include "session/ui/ProgressScroller.h"
#include "session/ui/RewardUI.h"
#include "vehicle/ParticleEffects.h"

namespace bly {

void RegisterSessionComponents(ComponentRegistry& registry) {
    registry.Add<GameManager, CarGameManager, ZoGameManager, VehicleAdapter>();
    registry.Add<ZoPatient, ZoHospital, PatientTriggerHelper, HospitalDoorHelper, HospitalTriggerHelper>();
    registry.Add<OverlayManager, MessageManager, MessageUI, RuNotification, GameMenuHelper, WidgetHelper, NetworkUI,
                 PatientUI, ProgressScroller, PerformanceStats, RewardUI, SimpleGPSUI>();
    // The roadside types are listed by their own function, so a new stop's component belongs there
    // and not in the lists above.
    RegisterRoadsideComponents(registry);
}

}  // namespace bly
