/*
 * Holds the table of achievements and judges each report against one row of it. The row's rule
 * picks the branch in Report, and values replayed through Initialize take the same path.
 * Completion is final: Report returns at once afterwards, so one object tells the platform at most
 * once. The rules about a patient keep flags between reports, so for them the order in which keys
 * arrive matters.
 */
#include "data/Achievement.h"

#include <nlohmann/json.hpp>

#include "data/RuTools.h"
#include "platform/core/Shared.h"
#include "platform/host/GameServices.h"

namespace bly {

// Built on the first call and kept from then on. Achievements hold a reference to their row and
// Find returns a pointer into the table, so rows must stay where they are.
const std::vector<AchievementKind>& Achievement::Table() {
    using R = AchievementRule;
    // The two flags after the goal are Above and Platform. "Beginner" with goal 9 and Above
    // completes at 10, while "BabySteps" with goal 100 and no Above completes at exactly 100.
    static const std::vector<AchievementKind> table{
        {"LifeSaver", "bly_life_saver", {"total_patients"}, R::Threshold, 0, true, true},
        {"Beginner", "bly_beginner", {"total_patients"}, R::CountingRising, 9, true, false},
        {"MedicalSchool", "bly_medical_school", {"total_patients"}, R::CountingRising, 50, false, false},
        {"Residency", "bly_residency", {"total_patients"}, R::CountingRising, 100, false, false},
        {"RealDoctor", "bly_real_doctor", {"total_patients"}, R::CountingRising, 250, false, false},
        {"SaveTheWorld", "bly_save_the_world", {"total_patients"}, R::CountingRising, 1000, false, false},
        {"Rundrex", "bly_rundrex", {"speed"}, R::Threshold, 160, false, true},
        {"TobelCrash", "bly_tobel_crash", {"crash", "patient_on_board"}, R::CrashWithPatient, 50, false, true},
        {"YesBooster", "bly_yes_booster", {"booster"}, R::Threshold, 14, true, true},
        {"LifeSupport", "bly_life_support", {"life_support"}, R::Flag, 0, false, true},
        {"MaxedOut", "bly_maxed_out", {"max"}, R::Any, 0, false, true},
        {"NotEnoughTime",
         "bly_not_enough_time",
         {"patient_on_board", "fill_fuel", "time_remaining"},
         R::RefuelThenDeliver,
         100,
         false,
         true},
        {"BabySteps", "bly_baby_steps", {"distance"}, R::Counting, 100, false, false},
        {"YouGotIt", "bly_you_got_it", {"distance"}, R::Counting, 1000, false, false},
        {"SeenItAll", "bly_seen_it_all", {"distance"}, R::Counting, 4999, true, false},
        {"LittleThirsty", "bly_little_thirsty", {"fuel"}, R::Counting, 1000, false, false},
        {"GasGuzzlers", "bly_gas_guzzlers", {"fuel"}, R::Counting, 4999, true, false},
        {"StingySpender", "bly_stingy_spender", {"funds_spent"}, R::Threshold, 9999, true, true},
        {"BigSpender", "bly_big_spender", {"funds_spent"}, R::Threshold, 49999, true, true},
        {"MyColor", "bly_my_color", {"custom_color"}, R::Any, 0, false, true},
        {"ChristmasTree", "bly_christmas_tree", {"beacons"}, R::Any, 0, false, true},
        {"RoyalFlush", "bly_royal_flush", {"vehicle_count"}, R::Counting, 4, true, false},
        {"Paycheck", "bly_paycheck", {"funds_earned"}, R::Threshold, 3000, false, true},
        {"NeedMoreMoney", "bly_need_more_money", {"funds_earned"}, R::Threshold, 29999, true, true},
        {"Polished", "bly_polished", {"wash", "patient_on_board"}, R::WashWithPatient, 0, false, true},
    };
    return table;
}

const AchievementKind* Achievement::Find(std::string_view name) {
    for (const AchievementKind& kind : Table())
        if (name == kind.Name || name == std::string("Achievement_") + kind.Name) return &kind;
    return nullptr;
}

// A replayed value that meets the goal completes the achievement like a live one and, where
// Platform is set, reports it again. The three patient rules are left out because they depend on
// what happens while a patient is on board, which one stored value cannot show.
void Achievement::Initialize(const std::string& key, const Json& arg) {
    switch (_kind.Rule) {
        case AchievementRule::CrashWithPatient:
        case AchievementRule::WashWithPatient:
        case AchievementRule::RefuelThenDeliver:
            return;
        default:
            Report(key, arg);
    }
}

void Achievement::Report(const std::string& key, const Json& args) {
    if (_completed) return;
    const int value = RuTools::ToInt(args);
    // Only a JSON true counts as a flag; the number 1 does not.
    const bool flagged = args.is_boolean() && args.get<bool>();
    switch (_kind.Rule) {
        case AchievementRule::Counting:
            _current = value;
            if (Reaches(value)) Complete();
            break;
        case AchievementRule::CountingRising:
            // A smaller value is dropped, so after 30 a report of 12 leaves _current at 30. An
            // equal value passes.
            if (value < _current) break;
            _current = value;
            if (Reaches(value)) Complete();
            break;
        case AchievementRule::Threshold:
            if (Reaches(value)) Complete();
            break;
        case AchievementRule::Flag:
            if (flagged) Complete();
            break;
        case AchievementRule::Any:
            Complete();
            break;
        case AchievementRule::CrashWithPatient:
            // A value that is not a boolean leaves the patient flag as it was.
            if (key == "patient_on_board" && args.is_boolean()) _patient = flagged;
            if (key == "crash" && _patient && Reaches(value)) Complete();
            break;
        case AchievementRule::WashWithPatient:
            if (key == "patient_on_board" && args.is_boolean()) _patient = flagged;
            if (key == "wash" && _patient) Complete();
            break;
        case AchievementRule::RefuelThenDeliver:
            if (key == "patient_on_board" && args.is_boolean()) {
                _patient = flagged;
                // A refuel counts only for the patient on board at the time, so each boarding
                // report starts over.
                if (_patient) _fuel = false;
            }
            if (key == "fill_fuel" && _patient) {
                _fuel = true;
                // Forgets a time reported before the refuel, so that a new one must follow it.
                _time = false;
            }
            // The newest report decides: with goal 100, 100 seconds set the flag and 99 clear it
            // again. It must arrive before the patient is reported gone, as the check below needs
            // all three flags at once.
            if (key == "time_remaining") _time = Reaches(value);
            if (_fuel && _patient && _time) Complete();
            break;
    }
}

void Achievement::Complete() {
    _completed = true;
    if (_kind.Platform) UnlockAchievement();
}

void Achievement::UnlockAchievement() {
    Shared<GameServices>().ReportProgress(_kind.Id, 100);
}

}  // namespace bly
