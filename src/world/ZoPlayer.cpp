/*
 * Turns the lane node under the player's vehicle into cell reports for the world manager. Each
 * frame OnUpdate() either retries a report that was held back or compares the link's node with the
 * last one. While a report is held back (`_updated` false), new nodes are not read.
 */
#include "world/ZoPlayer.h"

#include "platform/scene/SceneObject.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"

namespace bly {

ZoPlayer* ZoPlayer::Instance() {
    return Current<ZoPlayer>().Get();
}

void ZoPlayer::OnCreate() {
    Current<ZoPlayer>() = this;
}

void ZoPlayer::OnEnable() {
    Current<ZoPlayer>() = this;
}

void ZoPlayer::OnDisable() {
    // Another tracker may have registered in the meantime; its registration must stay.
    if (Current<ZoPlayer>().Get() == this) Current<ZoPlayer>() = nullptr;
}

void ZoPlayer::Initialize(ZoCell* cell, TrafficWaypoint* spawnWaypoint) {
    // Fills gaps only: a call with another cell reports the one already held, unless Reset() came
    // first.
    if (!_cell) _cell = cell;
    if (!_waypoint) _waypoint = spawnWaypoint;
    if (ZoManager* manager = ZoManager::Instance()) manager->UpdatePlayerCell(_cell.Get(), _waypoint.Get());
}

void ZoPlayer::Reset() {
    _cell = nullptr;
    _waypoint = nullptr;
}

void ZoPlayer::OnUpdate() {
    const PlayerVehicleLink* link = Current<PlayerVehicleLink>().Get();
    ZoManager* manager = ZoManager::Instance();
    if (!link || !manager) return;
    if (!_updated) {
        if (_cell && !_cell->IsLoading()) {
            _updated = true;
            manager->UpdatePlayerCell(_cell.Get(), _waypoint.Get());
        }
        return;
    }
    TrafficWaypoint* w = link->PlayerWaypoint();
    // The search up the parents below runs only when the node has changed.
    if (w == _waypoint.Get()) return;
    _waypoint = w;
    if (!w) return;
    // A node outside every cell (none in the game's data) keeps the cell we had.
    ZoCell* c = w->Object().GetInParents<ZoCell>();
    if (!c || c == _cell.Get()) return;
    _cell = c;
    if (!c->IsLoading())
        manager->UpdatePlayerCell(c, w);
    else
        _updated = false;
}

}  // namespace bly
