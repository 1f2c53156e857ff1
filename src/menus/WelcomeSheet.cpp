/*
 * Runs the exchange with the game server and keeps the local player, the selected vehicle and the
 * labels in step with the answers. OnFadeInStarted starts the chain: SaveProfile for an unsaved
 * profile, then Introduce, whose answer brings funds, vehicles, purchases and totals and may lead
 * on to CheckServerSaveGame. _saveState and the player's ServerSaved flag together decide whether
 * OnStartGame uploads the save. The button handlers open other pages or start their own request
 * chains for fuel and rating.
 */
#include <nlohmann/json.hpp>

#include "menus/WelcomeSheet.h"

#include <cmath>
#include <sstream>

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/Globals.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "data/StaticInterop.h"
#include "menus/GarageSheet.h"
#include "menus/MenuDialogs.h"
#include "menus/MenuSheetManager.h"
#include "menus/MenuState.h"
#include "platform/anim/CameraPath.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/host/GameServices.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITweener.h"
#include "session/DepotConfigurator.h"
#include "session/ui/BuyFuelUI.h"
#include "session/ui/MessageManager.h"

namespace bly {

// Binds members and button handlers to string names. Data refers to them by these strings, so a
// C++ member can be renamed freely, while changing a string cuts its link to the data.
void WelcomeSheet::Describe(Schema& s) {
    RuMenuSheet::Describe(s);
    s.Field("DepConf", &WelcomeSheet::DepConf)
        .Field("FuelLevel", &WelcomeSheet::FuelLevel)
        .Field("FuelBtn", &WelcomeSheet::FuelBtn)
        .Field("FuelFace", &WelcomeSheet::FuelFace)
        .Field("ProfileSheet", &WelcomeSheet::ProfileSheet)
        .Field("ProfileAnim", &WelcomeSheet::ProfileAnim)
        .Field("OptionsSheet", &WelcomeSheet::OptionsSheet)
        .Field("OptionsAnim", &WelcomeSheet::OptionsAnim)
        .Field("ShopSheet", &WelcomeSheet::ShopSheet)
        .Field("ShopAnim", &WelcomeSheet::ShopAnim)
        .Field("Garage", &WelcomeSheet::Garage)
        .Field("GarageAnim", &WelcomeSheet::GarageAnim)
        .Field("Depot", &WelcomeSheet::Depot)
        .Field("DepotAnim", &WelcomeSheet::DepotAnim)
        .Field("ChallengeSheet", &WelcomeSheet::ChallengeSheet)
        .Field("ChallengeAnim", &WelcomeSheet::ChallengeAnim)
        .Field("ChallengeTween", &WelcomeSheet::ChallengeTween)
        .Field("Loadlevel", &WelcomeSheet::Loadlevel)
        .Field("ExitGame", &WelcomeSheet::ExitGame)
        .Field("Controls", &WelcomeSheet::Controls)
        .Field("StartEngine", &WelcomeSheet::StartEngine)
        .Field("BuyFuel", &WelcomeSheet::BuyFuel)
        .Field("Rate", &WelcomeSheet::Rate)
        .Field("Version", &WelcomeSheet::Version)
        .Field("AchievementsBtn", &WelcomeSheet::AchievementsBtn)
        .Field("TMP_Funds", &WelcomeSheet::TMP_Funds)
        .Field("TMP_Patients", &WelcomeSheet::TMP_Patients)
        .Field("TMP_Vehicle", &WelcomeSheet::TMP_Vehicle)
        .Field("GarageStand", &WelcomeSheet::GarageStand)
        .Method("OnProfileChange", &WelcomeSheet::OnProfileChange)
        .Method("OnOptions", &WelcomeSheet::OnOptions)
        .Method("OnShop", &WelcomeSheet::OnShop)
        .Method("OnGarage", &WelcomeSheet::OnGarage)
        .Method("OnDepot", &WelcomeSheet::OnDepot)
        .Method("OnChallenge", &WelcomeSheet::OnChallenge)
        .Method("OnAchievements", &WelcomeSheet::OnAchievements)
        .Method("OnFacebook", &WelcomeSheet::OnFacebook)
        .Method("OnExitGame", &WelcomeSheet::OnExitGame)
        .Method("OnStartGame", &WelcomeSheet::OnStartGame)
        .Method("OnBuyFuel", &WelcomeSheet::OnBuyFuel);
}

// The flag lives in the shared MenuState and not in the sheet, so another WelcomeSheet object does
// not repeat the first show.
bool WelcomeSheet::FirstShowPending() {
    return Shared<MenuState>().WelcomeFirstTime;
}

// Null while the data or the player is absent, and when GetVehicle finds nothing for VehicleID, so
// callers test the result.
VehicleProperties* WelcomeSheet::Selected() const {
    return _data && _local ? _data->GetVehicle(_local->VehicleID) : nullptr;
}

void WelcomeSheet::Toast(const std::string& text, bool queue) {
    if (RuNotification* note = Notes()) note->Add(text, queue);
}

void WelcomeSheet::Save() {
    if (_local && _data) _local->Save(_data);
}

// Draws the fuel gauge from local data before any server answer; IntroduceCallback draws it again
// because the selected vehicle may have changed.
void WelcomeSheet::ActivateSheet() {
    RuMenuSheet::ActivateSheet();
    UpdateFuelUI(Selected());
    if (Version) Version->Text = Globals::Instance().VERSION();
    if (AchievementsBtn) AchievementsBtn->SetActive(_local && _local->Services);
}

// Works out a rounded percent, capped at 100, for text and colour, and an unrounded share for the
// dial. A tank of 60 holding 8.76 gives 14.6, shown as 15% in orange, while the face fills to
// 0.146. A null vehicle leaves the gauge as it was.
void WelcomeSheet::UpdateFuelUI(const VehicleProperties* vehicle) {
    if (!vehicle) return;
    const float tank = vehicle->GetTankCapacity();
    const float share = tank > 0 ? vehicle->Fuel() / tank : 0;
    // The floor of 1e-3 keeps the division defined for a tank of zero; with no fuel it then reads
    // 0%.
    const int percent = std::min(100, static_cast<int>(std::nearbyint(vehicle->Fuel() * 100 / std::max(tank, 1e-3f))));
    // Tested from the top down, so the first limit reached decides: 50 is dark green, 49 yellow,
    // 29 orange and 14 red.
    const Color colour = percent >= 50   ? RuTools::darkgreen
                         : percent >= 30 ? Color{1, 1, 0, 1}
                         : percent >= 15 ? RuTools::orange
                                         : Color{1, 0, 0, 1};
    if (FuelLevel) {
        FuelLevel->Text = std::to_string(percent) + "%";
        FuelLevel->Tint = colour;
    }
    if (FuelFace) {
        FuelFace->Tint = colour;
        FuelFace->FillAmount = std::clamp(share, 0.f, 1.f);
    }
}

// The first show starts the server exchange; later shows repeat the handshake while the player is
// not online. SaveProfileCallback goes on to Introduce whatever the answer, so both first-show
// paths lead there.
void WelcomeSheet::OnFadeInStarted() {
    RuMenuSheet::OnFadeInStarted();
    if (!_local) return;
    MenuState& state = Shared<MenuState>();
    if (state.WelcomeFirstTime) {
        // Cleared before any request goes out, so a second show while an answer is pending takes
        // the other branch.
        state.WelcomeFirstTime = false;
        if (_local->Services) AchievementManager::Instance().RegisterAll();
        _saveState = _local->GetSaveForServer(_data);
        if (_local->ActiveProfile().Saved())
            Introduce();
        else
            SaveProfile(_local->ActiveProfile());
    } else {
        if (_local->Online())
            RefreshDepot();
        else
            Introduce();
        // An uploaded save is compared with the snapshot. If it differs, ServerSaved drops and the
        // next OnStartGame uploads again.
        if (_local->ServerSaved) {
            const std::string now = _local->GetSaveForServer(_data);
            if (now != _saveState) {
                _local->ServerSaved = false;
                _saveState = now;
            }
        }
    }
    if (DepConf) DepConf->SetSoundVolume(_local->SoundFxVolume * .5f);
}

void WelcomeSheet::RefreshDepot() {
    if (DepConf && _data) DepConf->SetProperties(_data->DepotMods());
}

// A negative ID marks a profile the server has not numbered yet, so its name and id are left out
// of the request. The answer is written to ActiveProfile(), so pass the active profile, as both
// calls here do.
void WelcomeSheet::SaveProfile(Profile& profile) {
    if (!_api || !_local) return;
    Json request = Json::object();
    if (auto unique = profile.UniqueId(); unique && !unique->empty()) request["uniqueid"] = *unique;
    request["description"] = RuTools::GetDeviceDescription();
    request["device"] = _local->DeviceID();
    if (profile.ID() >= 0) {
        request["name"] = profile.Name().value_or("");
        request["id"] = profile.ID();
    }
    _api->SendRequest("/save/", request, *this, [this](APIResponse& r) { SaveProfileCallback(r); });
}

// Success and three known refusals take over the server's profile data and mark the profile saved.
// Other errors leave it as it is, so an unsaved profile can be sent again on a later first show.
void WelcomeSheet::SaveProfileCallback(APIResponse& r) {
    Profile& profile = _local->ActiveProfile();
    const Json& d = r.Dict();
    // Name and unique ID are replaced when the answer carries them, so a reply without them keeps
    // the local ones. The ID is overwritten whenever this runs.
    const auto adopt = [&] {
        profile.SetID(RuTools::GetDictInt("id", d));
        if (auto name = RuTools::GetDictString("name", d)) profile.SetName(*name);
        if (auto unique = RuTools::GetDictString("uniqueid", d)) profile.SetUniqueId(*unique);
    };
    if (r.IsResponseSuccess()) {
        profile.SetSaved(true);
        adopt();
        if (auto key = RuTools::GetDictString("savekey", d)) profile.SetSaveKey(*key);
        Save();
        Toast("Saved", false);
        return Introduce();
    }
    const std::string error = r.Error().value_or("");
    if (error == "errNameNotAvailable" || error == "errNoAccess" || error == "errNoPassword") {
        if (error == "errNameNotAvailable") Toast("Sorry '" + profile.Name().value_or("") + "' is taken!", false);
        if (error == "errNoAccess") Toast("概要文件不可用!");
        if (error == "errNoPassword") Toast("为配置文件输入密码!");
        // Must come before Introduce, which sends the ID and unique ID taken over here.
        adopt();
        profile.SetSaved(true);
        Save();
        return Introduce();
    }
    Toast(error);
    Introduce();
}

// May run several times in one game, since OnFadeInStarted calls it again while offline.
void WelcomeSheet::Introduce() {
    if (!_api || !_local) return;
    APIManager::ResetPel();
    const Profile& profile = _local->ActiveProfile();
    Json request = Json::object();
    request["id"] = profile.ID();
    request["uniqueid"] = profile.UniqueId().value_or("");
    request["device"] = _local->DeviceID();
    request["description"] = RuTools::GetDeviceDescription();
    request["worldid"] = Globals::Instance().WorldId;
    request["platform"] = 0;
    _api->SendRequest("/introduce/", request, *this, [this](APIResponse& r) { IntroduceCallback(r); });
}

// Replaces local values with the server's instead of adding to them, so a repeated handshake does
// no double counting. A failed answer returns before any of the figures are touched.
void WelcomeSheet::IntroduceCallback(APIResponse& r) {
    // Set on failure too: it means that an answer came, not that it was good. OnStartGame uses it
    // to choose between the "no connection" and "please wait" messages.
    _introDone = true;
    Profile& profile = _local->ActiveProfile();
    if (!r.IsResponseSuccess()) {
        const std::string error = r.Error().value_or("");
        if (error == "errNoAccess" || error == "errNoProfile") {
            Toast(error == "errNoAccess" ? "配置文件身份验证失败，本地保存已损坏!" : "配置文件不存在!");
            // The server does not accept this profile, so a blank one with ID -1 takes its place.
            // SaveProfile then sends neither id nor name, and its callback leads back to
            // Introduce.
            Profile fresh(Json::object());
            fresh.SetID(-1);
            _local->SetActiveProfile(std::move(fresh));
            return SaveProfile(_local->ActiveProfile());
        }
        if (error == "HTTP Error") {
            Message("与服务器的连接失败!\n请检查您的网络连接，或稍后再试,\n\nOrvanta团队");
            return;
        }
        return Toast("无法验证配置文件!");
    }
    const Json& d = r.Dict();
    _local->SetFunds(RuTools::GetDictLong("funds", d));
    _local->Patients = RuTools::GetDictLong("jobs", d);
    _local->FuelPrice = RuTools::GetDictFloat("fuelprice", d);
    _local->AdValue = RuTools::GetDictInt("advalue", d);
    _local->Token = RuTools::GetDictString("token", d).value_or("");
    profile.SetStatSerial(RuTools::GetDictInt("statserial", d));
    profile.Secure = RuTools::GetDictBool("secure", d);
    _local->TimeOfDay = RuTools::GetDictFloat("timeofday", d);
    _local->DayLength = RuTools::GetDictInt("daylength", d);
    // The local clock reading that belongs to TimeOfDay; set the two together.
    _local->TimeStart = static_cast<float>(Time().Real);
    // A key that differs from the local one starts the download of the server's save; with equal
    // keys the local save stays.
    if (RuTools::GetDictString("savekey", d) != profile.SaveKey()) CheckServerSaveGame();

    bool changed = false;
    // Items are cleared only when the answer brings a list. UpdateActiveItems has to follow the
    // refill, and its result feeds the vehicle block below.
    if (d.contains("items") && d["items"].is_array()) {
        _local->ClearItems();
        for (const Json& id : d["items"]) _local->AddItem(RuTools::ToInt(id));
        changed = _data && _data->UpdateActiveItems();
    }
    if (d.contains("vehicles") && d["vehicles"].is_array() && _data) {
        // The totals are the sums of this answer: a later handshake replaces them rather than adding again.
        int64_t mileage = 0;
        float fuel = 0;
        bool selectedListed = false;
        int firstListed = -1;
        // An entry is [id, patients, mileage] with an optional fuel figure as fourth. Shorter
        // entries and ids unknown to the game data are skipped and do not count in the totals.
        // [[3, 2, 500], [5, 1, 700, 40]] gives a mileage of 1200 and a fuel total of 40.
        for (const Json& entry : d["vehicles"]) {
            if (!entry.is_array() || entry.size() < 3) continue;
            VehicleProperties* vp = _data->GetVehicle(RuTools::ToInt(entry[0]));
            if (!vp) continue;
            vp->SetOwned(true);
            vp->SetPatients(RuTools::ToInt(entry[1]));
            vp->SetMileage(RuTools::ToLong(entry[2]));
            mileage += RuTools::ToLong(entry[2]);
            if (entry.size() > 3 && entry[3].is_number()) fuel += RuTools::GetFloat(entry[3]);
            if (firstListed < 0) firstListed = vp->ID;
            if (vp->ID == _local->VehicleID) selectedListed = true;
        }
        _local->TotalMileage = mileage;
        _local->TotalFuelConsumed = fuel;
        // Keeps the selection within the listed vehicles: with VehicleID 7 and a list of 3 and 5,
        // vehicle 3 is selected and spawned. If no entry was usable, the old selection stays.
        if (!selectedListed && firstListed >= 0) {
            _local->VehicleID = firstListed;
            if (GarageStand) GarageStand->SpawnVehicle(firstListed);
            Save();
        } else if (changed) {
            if (GarageStand) GarageStand->ResetProperties();
            Save();
        }
    }
    // Unlike items, purchases are cleared even when the answer has no list, so a missing "iap" or
    // "freeiap" leaves none of that kind.
    _local->ClearIap();
    if (d.contains("iap") && d["iap"].is_array())
        for (const Json& id : d["iap"])
            if (id.is_string()) _local->AddIap(id.get<std::string>());
    _local->ClearFreeIap();
    if (d.contains("freeiap") && d["freeiap"].is_array())
        for (const Json& id : d["freeiap"])
            if (id.is_string()) _local->AddFreeIap(id.get<std::string>());
    // Text of two lines gives two toasts, both queued.
    if (auto info = RuTools::GetDictString("info", d); info && !info->empty()) {
        std::istringstream lines(*info);
        for (std::string line; std::getline(lines, line);) Toast(line);
    }
    if (d.contains("challenge") && ChallengeTween) ChallengeTween->SetEnabled(true);
    RefreshDepot();
    UpdateFunds();
    UpdateFuelUI(Selected());
    // Asks from the fifth patient on while Rated is unset. Patients was replaced above, so the
    // server's count decides.
    if (!_local->Rated && _local->Patients > 4 && Rate)
        Rate->Show(
            _local->AdValue, [this] { OnRateOk(); }, [this] { OnRateCancel(); });
    AchievementManager& achievements = AchievementManager::Instance();
    achievements.Report("total_patients", _local->Patients);
    achievements.Report("distance", _local->TotalMileage / 1000);
    // Reported in tenths: 12.34 consumed becomes 123.
    achievements.Report("fuel", static_cast<int64_t>(std::nearbyint(_local->TotalFuelConsumed * 10)));
    if (_api) {
        achievements.Report("funds_earned", _api->GetLedger().FundsEarned());
        achievements.Report("funds_spent", _api->GetLedger().FundsSpent());
    }
}

void WelcomeSheet::CheckServerSaveGame() {
    if (!_api || !_local) return;
    Json request = Json::object();
    request["id"] = _local->ActiveProfile().ID();
    request["device"] = _local->DeviceID();
    request["savekey"] = _local->ActiveProfile().SaveKey().value_or("");
    _api->SendRequest("/getsave/", request, *this, [this](APIResponse& r) { GetSaveCallback(r); });
}

// Takes the new key even when no save text follows, so the next handshake can find equal keys and
// skip the download.
void WelcomeSheet::GetSaveCallback(APIResponse& r) {
    if (!r.IsResponseSuccess()) {
        if (r.Error() == "errNoAccess") Toast("Unable to access server save game");
        return;
    }
    const Json& d = r.Dict();
    if (auto key = RuTools::GetDictString("savekey", d)) _local->ActiveProfile().SetSaveKey(*key);
    const auto save = RuTools::GetDictString("save", d);
    if (!save || save->empty() || !_api) return;
    // On success the vehicle is spawned again, using VehicleID as it stands after the load.
    if (_local->LoadServerSave(d, _data, _api->Offset)) {
        Save();
        Toast("Server save game loaded!", false);
        if (GarageStand) GarageStand->SpawnVehicle(_local->VehicleID);
    } else {
        Toast("Unable to load server save game!", false);
    }
}

// The page change lasts as long as the camera flight, so both end together; without a flight the
// sheet's TransitionTime applies.
void WelcomeSheet::OpenWithFlight(MenuSheet* target, CameraPath* flight) {
    SwitchWithFlight(target, flight, false, flight ? flight->Duration() : TransitionTime);
}

void WelcomeSheet::OnProfileChange() {
    OpenWithFlight(ProfileSheet, ProfileAnim);
}
void WelcomeSheet::OnOptions() {
    OpenWithFlight(OptionsSheet, OptionsAnim);
}
void WelcomeSheet::OnChallenge() {
    OpenWithFlight(ChallengeSheet, ChallengeAnim);
}
// Takes the snapshot on the way out. On return OnFadeInStarted compares with it and so notices
// what the garage visit changed. OnDepot does the same.
void WelcomeSheet::OnGarage() {
    OpenWithFlight(Garage, GarageAnim);
    if (_local) _saveState = _local->GetSaveForServer(_data);
}
void WelcomeSheet::OnDepot() {
    OpenWithFlight(Depot, DepotAnim);
    if (_local) _saveState = _local->GetSaveForServer(_data);
}

// The flight plays only after the manager has accepted the page change, so a refused change does
// not move the camera. Seek(0) rewinds a path that has been played before.
void WelcomeSheet::OnShop() {
    if (!Globals::Instance().BillerReady) return Toast("商店还没有准备好，稍后再试!");
    if (!_manager || !ShopSheet) return;
    if (_manager->ActivateSheet(ShopSheet, false, ShopAnim ? ShopAnim->Duration() : TransitionTime) && ShopAnim) {
        ShopAnim->Seek(0);
        ShopAnim->Play();
    }
}

void WelcomeSheet::OnAchievements() {
    Shared<GameServices>().ShowAchievementsUI();
}

void WelcomeSheet::OnFacebook() {
    StaticInterop::CallOpenFacebookProfile();
}

void WelcomeSheet::OnExitGame() {
    if (_manager && ExitGame) _manager->ActivateSheet(ExitGame, false, 0);
}

// Being online and having a vehicle are checked first, so a refused start sends nothing and
// changes nothing.
void WelcomeSheet::OnStartGame() {
    if (!_local || !_manager) return;
    if (!_local->Online()) {
        Message(_introDone ? "你需要连接网络才能玩!" : "连接到服务器.\n请稍等...");
        return;
    }
    if (_local->VehicleID < 0) return Toast("请选择一辆车!");
    if (!_local->ServerSaved && _api) {
        // Marked at once, so starting again with an unchanged save does not upload twice;
        // OnFadeInStarted clears the mark when the save differs.
        _local->ServerSaved = true;
        // The serial is computed over the very string that is sent, so both must use this one
        // copy.
        const std::string save = _local->GetSaveForServer(_data);
        Json request = Json::object();
        request["save"] = save;
        request["ru"] = LocalPlayer::GetSaveSerial(save, _local->ActiveProfile().SaveKey().value_or(""), _api->Offset);
        request["id"] = _local->ActiveProfile().ID();
        // There is no callback: the start goes on without looking at the answer.
        _api->SendRequest("/putsave/", request, nullptr);
    }
    // A player without patients gets the controls page instead of the level.
    if (_local->Patients > 0) {
        if (StartEngine) {
            StartEngine->Volume = .5f;
            StartEngine->Play();
        }
        Globals::Instance().NextLevelName = "Zo_World";
        _manager->ActivateSheet(Loadlevel, false, 0);
    } else {
        _manager->ActivateSheet(Controls, true, 0);
    }
}

void WelcomeSheet::OnBuyFuel() {
    VehicleProperties* vp = Selected();
    if (!vp || !BuyFuel || !_local) return;
    // The garage offers no advert for fuel: its advert callback does nothing.
    BuyFuel->Show(
        vp->GetTankCapacity(), vp->Fuel(), _local->FuelPrice, _local->AdValue, false,
        [this](const int& amount) { OnBuyFuelCallback(amount); }, [](const int&) {}, [] {});
}

// Adds no fuel itself: tank and funds change in OnBuyFuelComplete, once the server has agreed.
void WelcomeSheet::OnBuyFuelCallback(int amount) {
    if (!_api || !_local) return;
    Json request = Json::object();
    request["id"] = _local->ActiveProfile().ID();
    request["vehicleid"] = _local->VehicleID;
    request["funds"] = true;
    request["amount"] = amount;
    _api->SendRequest("/buyfuel/", request, *this, [this](APIResponse& r) { OnBuyFuelComplete(r); });
}

// The funds in the answer are the new balance and replace the old one. The fuel amount comes in
// thousandths: 5000 adds 5, and a tank of 60 holding 58 ends at 60, not 63. A failure changes
// nothing locally.
void WelcomeSheet::OnBuyFuelComplete(APIResponse& r) {
    if (!r.IsResponseSuccess()) {
        const std::string error = r.Error().value_or("");
        if (error == "errNoProfile" || error == "errNoProfileLoaded")
            return Toast("Profile error, please restart the game!");
        if (error == "errNoFunds") return Toast("Not enough money!");
        return Toast(error);
    }
    const Json& d = r.Dict();
    _local->SetFunds(RuTools::GetDictLong("funds", d));
    if (VehicleProperties* vp = Selected())
        vp->SetFuel(std::min(vp->GetTankCapacity(), vp->Fuel() + RuTools::GetDictFloat("amount", d) / 1000));
    Toast("Fuel added!");
    UpdateFuelUI(Selected());
    UpdateFunds();
    Save();
}

// Sends the token that IntroduceCallback stored, so a handshake has to come first; the dialog that
// leads here is opened there.
void WelcomeSheet::OnRateOk() {
    if (!_api || !_local) return;
    Json request = Json::object();
    request["id"] = _local->ActiveProfile().ID();
    request["token"] = _local->Token;
    _api->SendRequest("/rate/", request, *this, [this](APIResponse& r) { OnRateResponse(r); });
}

// Success and "errRated" both end with Rated set, so the question is not asked again. Other errors
// return early and leave it open for a later handshake.
void WelcomeSheet::OnRateResponse(APIResponse& r) {
    if (r.IsResponseSuccess()) {
        StaticInterop::CallShowDetailStorePage();
        _local->SetFunds(RuTools::GetDictLong("funds", r.Dict()));
        UpdateFunds();
    } else if (r.Error() != "errRated") {
        return Toast(r.Error().value_or(""));
    }
    _local->Rated = true;
    Save();
}

// Declining counts as an answer, so later handshakes do not ask again.
void WelcomeSheet::OnRateCancel() {
    _local->Rated = true;
    Save();
}

}  // namespace bly
