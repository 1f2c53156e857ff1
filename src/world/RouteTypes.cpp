/*
 * Builds strings from the cell keys and sides of path nodes and route steps.
 */
#include "world/RouteTypes.h"

namespace bly {

namespace {
// "North" for ZoNorth; " ? " for none or several sides.
std::string ShortName(ZoDirection side) {
    const std::string_view name = SideName(side);
    // Cutting two characters turns "ZoNorth" into "North"; a name under three characters would
    // leave nothing to print.
    return name.size() < 3 ? std::string(" ? ") : std::string(name.substr(2));
}
}  // namespace

std::string ZoPathData::Text() const {
    return key + "_" + ShortName(entry) + "->" + ShortName(exit);
}

std::string ZoRouteData::RouteKey() const {
    return key + "_" + std::string(SideName(entry));
}

std::string ZoRouteData::Text() const {
    std::string nodes;
    // The separator goes in only once nodes holds text, so an empty path adds nothing.
    for (const PathNode& node : path) nodes += (nodes.empty() ? "" : ", ") + node->Text();
    return "Target:" + nodes + " [" + key + " IN (" + std::string(SideName(entry)) + ") -> OUT (" +
           std::string(SideName(exit)) + ")";
}

}  // namespace bly
