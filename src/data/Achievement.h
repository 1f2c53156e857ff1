#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace bly {

/// How an achievement judges what is reported to it.
enum class AchievementRule {
    Counting,           ///< Remembers every value; done when the value reaches the goal.
    CountingRising,     ///< Takes only values not below the last one taken.
    Threshold,          ///< Done when a value reaches the goal.
    Flag,               ///< Done when a true flag is reported.
    Any,                ///< Done by any report.
    CrashWithPatient,   ///< "crash" of at least the goal while a patient is on board.
    WashWithPatient,    ///< Any "wash" while a patient is on board.
    RefuelThenDeliver,  ///< Refuel with a patient on board, then deliver with at least the goal seconds left.
};

/// What sets one achievement apart from the others: a row of the table in Achievement.cpp.
struct AchievementKind {
    const char* Name;  ///< "BabySteps", for "Achievement_BabySteps".
    const char* Id;    ///< The platform's achievement id.
    std::vector<std::string> Keys;
    AchievementRule Rule;
    int64_t Goal = 0;
    bool Above = false;     ///< The value must exceed the goal, not merely reach it.
    bool Platform = false;  ///< Completion is reported to the platform's game services.
};

/// One of the 25 achievements: it watches report keys and marks itself complete at its goal.
class Achievement {
public:
    explicit Achievement(const AchievementKind& kind) : _kind(kind) {}

    /// The achievements in the order in which the welcome sheet registers them.
    static const std::vector<AchievementKind>& Table();
    /// The kind of that name, or none.
    static const AchievementKind* Find(std::string_view name);

    void Report(const std::string& key, const Json& args);
    void Reset() {}
    /// Replays a stored value; the achievements that need a patient on board ignore stored values.
    void Initialize(const std::string& key, const Json& arg);
    void IncrementAchievement(int /*steps*/, int /*current*/, int /*total*/) {}

    const std::vector<std::string>& Keys() const { return _kind.Keys; }
    bool Unlocked() const { return _completed; }
    std::string Name() const { return std::string("Achievement_") + _kind.Name; }
    const char* Id() const { return _kind.Id; }
    /// The last value a counting achievement took.
    int Current() const { return _current; }

private:
    bool Reaches(int64_t value) const { return _kind.Above ? value > _kind.Goal : value >= _kind.Goal; }
    void Complete();
    void UnlockAchievement();

    const AchievementKind& _kind;
    bool _completed = false;
    int _current = 0;
    bool _patient = false, _fuel = false, _time = false;
};

}  // namespace bly
