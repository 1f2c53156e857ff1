#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Ref.h"
#include "world/RouteTypes.h"

namespace bly {

class APIResponse;
class PatientObjectData;
class ServedPatients;
class ZoGameManager;
class ZoPatient;

/// The emergency job, from the choice of a patient to the pay: the route and life-support countdown to the accident
/// site, the pick-up behind a fade, the route to the nearest hospital, the hand-in ("/patient/") and the reward
/// dialog that offers the next emergency.
class PatientMission {
public:
    static constexpr int NewPlayerPatient = 146;  ///< A new player's first job, in sight of the hospital.
    static constexpr int NewPlayerSeconds = 40;   ///< Its life support.
    static constexpr int ChoiceDraws = 100;       ///< Draws before a busy category gives up.
    static constexpr float StopSpeed = 1;         ///< m/s: slower counts as standing.
    static constexpr float SlowDownSpeed = 5;     ///< Displayed speed above which the hospital asks to slow down.
    static constexpr const char* SlowDownText = "请放慢速度!";
    static constexpr float SafeSpawnDistanceSq = 225;  ///< m²: no traffic appears within 15 m of a shown site.

    explicit PatientMission(ZoGameManager& session);
    ~PatientMission();

    PatientObjectData* Emergency() const { return _emergency; }
    bool OnBoard() const;
    ServedPatients* Served() const { return _served.get(); }
    int DepotItems() const { return _depotItems; }
    const std::vector<Ref<ZoPatient>>& LoadedPatients() const { return _loadedPatients; }
    bool CanUnload() const { return _canunload; }
    bool InHospital() const { return _enterHospitalBtn; }

    // Session start.
    void RestoreServed();
    void ChooseFirstEmergency();
    void CountDepotItems();
    /// The first navigation, after the vehicle's first cell report.
    void FirstNavigation();

    PatientObjectData* GetAvailablePatientData(int category);
    void OnNavigateToEmergency(PatientObjectData* pod);
    void OnNavigateToDepot();
    bool OnPatientAssetLoaded(ZoPatient& site, bool& enablePickup);
    void ShowPatientButton(bool show);
    void ShowHospitalButton(bool show);
    void OnPatientCompleted();
    /// The HUD's patient button.
    void OnBtnTaiBinRen();
    void OnPatientLoaded(ZoPatient& site);
    /// Once a frame: the hand-in when the unload is armed and the vehicle stands.
    void Tick();
    void ActivatePatientInHospital();
    void OnPatientResponse(APIResponse& answer);
    void OnRewardOk(int amount);
    /// Once a second: patients whose day is over become available again.
    void OnPatientUpdate();
    /// The served list for the save.
    void WriteServed();

private:
    void ShowReward(const class JsonBox& answer, PatientObjectData* patient);
    int RandomCategory();

    ZoGameManager& _session;
    PatientObjectData* _emergency = nullptr;  ///< Records live in the catalogue for the whole game.
    std::unique_ptr<ServedPatients> _served;
    std::vector<Ref<ZoPatient>> _loadedPatients;
    bool _canunload = false;
    bool _enterHospitalBtn = false;
    bool _newPlayerStart = false;  ///< The first emergency is the new player's patient.
    int _depotItems = 0;
};

}  // namespace bly
