#pragma once

#include <nlohmann/json.hpp>

#include "data/APIManager.h"
#include "data/AchievementManager.h"
#include "data/GameDataProperties.h"
#include "data/LocalPlayer.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"

namespace bly {

/// A game with the real catalogue, a small patient table and the persistent game-data object.
class DataTest : public GameTest {
protected:
    /// Patients 146 (normal, in 0_1), 7 (simple), 8 (difficult) and 9 (a category the game does not know).
    static constexpr const char* PatientTable =
        R"({"146": ["0_1", 2, 1, "王芳"], "7": ["3_4", 1, 3, "李明"], "8": ["-2_5", 3, 8, "张伟"], "9": ["1_1", 4, 1, "赵丽"]})";

    DataTest() {
        WriteAsset("maps/BLYData.json", PatientTable);
        StartGameData();
    }

    /// The game-data object, as the menu makes it.
    void StartGameData() {
        SceneObject& object = Spawn(R"({"name": "_GameData_", "components": [
            {"type": "GameDataProperties"}, {"type": "APIManager"}]})");
        KeepAcrossScenes(object);
    }
    /// A new game on the same data folder, with its game-data object.
    void RestartGame() {
        Restart();
        StartGameData();
    }

public:
    GameDataProperties& Catalogue() { return *GameDataProperties::Instance(); }
    APIManager& Api() { return *APIManager::Instance(); }
    Ledger& Books() { return Api().GetLedger(); }
    LocalPlayer& Player() { return LocalPlayer::Instance(); }

protected:
    /// The local game server's answer, at once.
    Json Ask(const std::string& url, const Json& request = Json::object()) {
        const std::optional<std::string> text = Api().ProcessLocal(url, request);
        return text ? *ParseJson(*text) : Json();
    }
    /// Through the request client: the answer arrives at the end of the frame.
    Json Send(const std::string& url, const Json& request = Json::object()) {
        Json answer;
        Api().SendRequest(url, request, [&](APIResponse& r) { answer = r.Dict(); });
        RunFrames(1);
        return answer;
    }
};

}  // namespace bly
