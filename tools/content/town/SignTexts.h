#pragma once

// What the town's boards say: the district a road leads to, the hospital it passes, or the street's own
// name, with an arrow for the way to turn. The game draws each text onto its sign from the map record.

#include <nlohmann/json.hpp>
#include <string>

namespace bly::town {

/// The name on the signs of a district of the plan (its letter).
std::string DistrictName(char district);
/// The name of the street a road of the plan belongs to: east-west roads by their row, north-south by their column.
std::string StreetName(bool eastWest, int line);
/// "name ↑" straight on, "name →" to the right, "← name" to the left.
std::string WithArrow(const std::string& name, int turn);
/// What a board's colour says: green for where a road leads, blue for what lies here.
enum class Board { Direction, Info };
/// The custom element of a sign's map record: text, font size, background and scale.
nlohmann::json SignRecord(const std::string& text, Board board = Board::Direction);

}  // namespace bly::town
