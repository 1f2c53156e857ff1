#pragma once

namespace bly {

class AssetCheck;
class Playtest;

// Each feature adds its verbs, state keys and asset checks in the file that knows the feature.

void AddBasicVerbs(Playtest& playtest);
void AddInputVerbs(Playtest& playtest);
/// Fingers on widgets by name; the buttons and texts on the screen.
void AddUiVerbs(Playtest& playtest);
/// `monkey`: random touches, keys and tilt; the game started again when it closes.
void AddMonkeyVerbs(Playtest& playtest);
/// Every template and scene loads.
void CheckScenes(AssetCheck& check);
void AddRenderVerbs(Playtest& playtest);
/// `time_of_day` and `weather`, both verbs and keys.
void AddClimateVerbs(Playtest& playtest);
/// `weather`, for the benchmarks' night and rain.
void AddBenchVerbs(Playtest& playtest);
/// `goto menu`; `sheet`, `quality`.
void AddMenuVerbs(Playtest& playtest);
/// `traffic` and `pedestrians`.
void AddTrafficVerbs(Playtest& playtest);
/// `goto drive`, the autopilot (`drive`, `deliver`) and the drive's keys: emergency, funds, cell, speed, fuel...
void AddDriveVerbs(Playtest& playtest);
/// `prepare` a save in the menu; `ticket`, `dirt`, `upright`, `garage`.
void AddRoadsideVerbs(Playtest& playtest);
/// `listen start`, `listen stop`: the mix through the loopback device, with `--listen`.
void AddSoundVerbs(Playtest& playtest);
/// Every shader compiles; every material and model loads.
void CheckRenderAssets(AssetCheck& check);
/// Every sprite named exists, and the font has every letter of every label.
void CheckUi(AssetCheck& check);
/// The town keeps its rules: sides that meet, patients every lane can reach, hospitals and fuel from every patient.
void CheckTown(AssetCheck& check);

inline void AddFeatures(Playtest& playtest) {
    AddBasicVerbs(playtest);
    AddInputVerbs(playtest);
    AddRenderVerbs(playtest);
    AddClimateVerbs(playtest);
    AddBenchVerbs(playtest);
    AddUiVerbs(playtest);
    AddMenuVerbs(playtest);
    AddTrafficVerbs(playtest);
    AddDriveVerbs(playtest);
    AddRoadsideVerbs(playtest);
    AddSoundVerbs(playtest);
    AddMonkeyVerbs(playtest);
}

inline void AddAssetChecks(AssetCheck& check) {
    CheckScenes(check);
    CheckRenderAssets(check);
    CheckUi(check);
    CheckTown(check);
}

}  // namespace bly
