/*
 * Keeps the numbers of recently delivered patients in a set, while the catalogue's records hold
 * the second at which each becomes available again. MarkServed and Restore fill both sides, Tick
 * empties them as time passes, and Serialize writes what is still ahead.
 */
#include "data/ServedPatients.h"

#include <nlohmann/json.hpp>

#include "data/GameDataProperties.h"
#include "data/PatientObjectData.h"
#include "data/RuTools.h"

namespace bly {

ServedPatients::ServedPatients(GameDataProperties& catalogue) : _catalogue(&catalogue) {}

PatientObjectData* ServedPatients::Find(int number) const {
    GameDataProperties* catalogue = _catalogue.Get();
    return catalogue ? catalogue->GetPatientObjectDataNum(number) : nullptr;
}

void ServedPatients::Restore(const Json& pod) {
    if (!pod.is_object()) return;
    const auto list = pod.find("expatients");
    if (list == pod.end() || !list->is_array()) return;
    const int64_t now = RuTools::Seconds();
    for (const Json& entry : *list) {
        if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_integer() || !entry[1].is_number_integer())
            continue;
        PatientObjectData* patient = Find(RuTools::ToInt(entry[0]));
        // A patient whose day has passed is simply available again.
        if (!patient || RuTools::ToLong(entry[1]) <= now) continue;
        // The record must take its reset second before the number joins the set, since Tick and
        // Serialize read the time from the record.
        patient->Deserialize(entry);
        _served.insert(patient->Number);
    }
}

Json ServedPatients::Serialize() const {
    Json list = Json::array();
    const int64_t now = RuTools::Seconds();
    for (const int number : _served)
        if (const PatientObjectData* patient = Find(number); patient && patient->ResetTime() > now)
            list.push_back(patient->Serialize());
    // The inner braces form a key and value pair, so this builds an object with one member.
    return Json{{"expatients", std::move(list)}};
}

void ServedPatients::MarkServed(PatientObjectData& patient) {
    patient.SetResetTime(RuTools::Seconds() + ResetTime);
    _served.insert(patient.Number);
}

void ServedPatients::Tick() {
    const int64_t now = RuTools::Seconds();
    for (auto entry = _served.begin(); entry != _served.end();) {
        PatientObjectData* patient = Find(*entry);
        if (!patient || patient->ResetTime() < now) {
            if (patient) patient->Reset();
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // steps forward itself just for kept entries.
            entry = _served.erase(entry);
        } else {
            ++entry;
        }
    }
}

}  // namespace bly
