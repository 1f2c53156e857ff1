#pragma once

#include <string>

namespace bly::NameTables {

// The garage shows catalogue items by fixed English-to-Chinese tables. A name missing from a table is shown as it
// stands, except in the upgrade titles, where it shows nothing.

std::string Vehicle(const std::string& english);
std::string Paint(const std::string& english);
std::string Wheel(const std::string& english);
std::string Accessory(const std::string& english);
/// Empty for a name not in the table.
std::string UpgradeTitle(const std::string& english);
std::string EquipmentTitle(const std::string& english);
/// An achievement's title on the achievements screen, by the name it is registered under ("BabySteps").
std::string Achievement(const std::string& name);

}  // namespace bly::NameTables
