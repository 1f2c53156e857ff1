// The streamed town's costs, without drawing:
// - a cell taken from a warm pool and placed with its objects, with the frame it first shows in (goal 2 ms);
// - the longest route the search finds from the home hospital (goal 2 ms);
// - a destination search that finds nothing and so walks every cell it can reach, on the town and on a 60 x 60 grid
//   of junctions;
// - a frame of driving through the town beside one on a grid of 50,000 cells: streaming must cost no more on the
//   larger map;
// - the live objects after each of three laps round the middle of the town: they stop growing once the pools have
//   served a whole lap.
// On the shared build machine (load about 25) two runs gave: 0.12-0.18 ms a cell; 0.02 ms the longest route (42
// cells); the empty search 0.5 ms on the town and 5-6.5 ms on the grid (26 ms before the search kept each template's
// lane connections); 2.4-2.7 and 2.2-2.3 us a frame on the town and on the large grid; 6,166, 6,187 and 6,187 objects.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/Game.h"
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/TrafficWaypoint.h"
#include "world/CellTemplates.h"
#include "world/RouteSearch.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

constexpr float MetresAFrame = 1;  ///< 30 m/s, a fast drive.
const Grid::Coord Home{0, 2};

std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

std::filesystem::path FreshFolder(const char* kind) {
    std::random_device random;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("bly-bench-{}-{}", kind, random());
    std::filesystem::create_directories(folder);
    return folder;
}

/// The player's vehicle as the world sees it: only a place.
class BenchVehicle : public Component, public PlayerVehicleLink {
public:
    SceneObject* PlayerVehicle() const override { return &Object(); }
    TrafficWaypoint* PlayerWaypoint() const override { return nullptr; }
    bool NeedFreeRoad() const override { return false; }

protected:
    void OnCreate() override { Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life()); }
};

/// A game with the world manager on the town, or on a generated square of `side` x `side` junctions.
class TownFixture {
public:
    explicit TownFixture(int side = 0) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        _data = FreshFolder("data");
        _overlay = FreshFolder("assets");
        GameOptions options;
        options.Mode = DisplayMode::OnDemand;
        options.Runtime.AssetsDir = AssetsDir();
        options.Runtime.AssetOverlay = _overlay;
        options.Runtime.DataDir = _data;
        options.Runtime.TimeSource = std::make_unique<VirtualClock>();
        _game = std::make_unique<Game>(std::move(options));
        Manager = Instantiate(LoadTemplate("town/manager")).Get<ZoManager>();
        Manager->SpawnCell.clear();  // each benchmark starts where it needs
        if (side == 0) {
            if (!Manager->LoadWorld("Assets/Maps/town.zo")) throw std::runtime_error("the town does not load");
        } else {
            // The town's own junction, every side open with one lane, on every cell of the square.
            const int junction = FourWayJunction();
            std::filesystem::create_directories(_overlay / "maps");
            std::ofstream document(_overlay / "maps/grid.json");
            document << R"({"Cells": {)";
            for (int x = 0; x < side; ++x)
                for (int y = 0; y < side; ++y)
                    document << fmt::format(R"({}"{}_{}": {{"id": {}}})", x || y ? ", " : "", x, y, junction);
            document << "}}";
            document.close();
            if (!Manager->LoadWorld("Assets/Maps/grid.zo")) throw std::runtime_error("the grid does not load");
        }
    }
    ~TownFixture() {
        _game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
        std::filesystem::remove_all(_overlay, ignored);
    }

    void Frame() { _game->Frame(); }

    /// A stand-in for the vehicle that the streaming follows, at cell `at`.
    SceneObject& Player(Grid::Coord at) {
        Manager->InitializeSpawn(Grid::Key(at), ZoDirection::None);
        SceneObject& player = CreateObject("Player");
        player.Add<BenchVehicle>();
        player.Add<ZoPlayer>();
        player.SetPosition(Place(at, at, 0));
        return player;
    }
    /// The point `f` of the way from the centre of cell `a` to that of `b`, for the origin of now.
    Vec3 Place(Grid::Coord a, Grid::Coord b, float f) const {
        const Grid::Coord origin = Manager->WorldOrigin();
        return glm::mix(Grid::CellPosition(a, origin, 0), Grid::CellPosition(b, origin, 0), f) + Vec3(0, 1, 0);
    }
    /// Moves `player` along the corners of `lap`, a frame a step.
    void Drive(SceneObject& player, const std::vector<Grid::Coord>& lap) {
        for (size_t i = 0; i + 1 < lap.size(); ++i) {
            const float length = Grid::CellSize * static_cast<float>(std::abs(lap[i + 1].X - lap[i].X) +
                                                                     std::abs(lap[i + 1].Y - lap[i].Y));
            for (float d = 0; d < length; d += MetresAFrame) {
                player.SetPosition(Place(lap[i], lap[i + 1], d / length));
                Frame();
            }
        }
    }

    ZoManager* Manager = nullptr;

private:
    int FourWayJunction() const {
        for (const auto& [id, cell] : Manager->Prefabs().All()) {
            if (!cell || cell->Exits() != ZoDirection::All || !cell->Destinations.empty()) continue;
            bool single = true;
            for (ZoDirection s : SideOrder) single = single && cell->TrafficEntries(s).size() == 1;
            if (single) return id;
        }
        throw std::runtime_error("the town has no junction of four single lanes");
    }

    std::filesystem::path _data, _overlay;
    std::unique_ptr<Game> _game;
};

/// Cells of the town around the home hospital, loaded and released in turn once the pools are warm.
void CellFromWarmPool(benchmark::State& state) {
    TownFixture town;
    town.Manager->InitializeSpawn(Grid::Key(Home), ZoDirection::None);
    std::vector<Grid::Coord> cells;
    for (int x = -6; x <= 6; ++x)
        for (int y = -4; y <= 4; ++y)
            if (town.Manager->Map().Find(Grid::Key(x, y))) cells.push_back({x, y});
    const auto cycle = [&](Grid::Coord c) {
        ZoCell* cell = town.Manager->GetCell(c.X, c.Y, -1, ZoDirection::None);
        if (!cell) throw std::runtime_error("cell " + Grid::Key(c) + " does not load");
        return cell;
    };
    for (Grid::Coord c : cells) town.Manager->ReleaseCell(*cycle(c));
    size_t next = 0;
    for (auto _ : state) {
        // With the frame in which it first shows: its objects' start hooks, their bodies joining the physics.
        ZoCell* cell = cycle(cells[next++ % cells.size()]);
        town.Frame();
        state.PauseTiming();
        town.Manager->ReleaseCell(*cell);
        town.Frame();
        state.ResumeTiming();
    }
    state.SetLabel(fmt::format("{} cells in turn, {} made", cells.size(), town.Manager->CellInstanceCount()));
}
BENCHMARK(CellFromWarmPool)->Unit(benchmark::kMillisecond)->MinTime(2);

/// The route from the home hospital to the cell whose route is the longest of all.
void LongestRoute(benchmark::State& state) {
    TownFixture town;
    town.Manager->InitializeSpawn(Grid::Key(Home), ZoDirection::None);
    const ZoCell& home = *town.Manager->GetCell(Home.X, Home.Y, -1, ZoDirection::None);
    RouteSearch& search = town.Manager->Search();
    Grid::Coord farthest = Home;
    size_t longest = 0;
    for (const auto& [key, record] : town.Manager->Cells()) {
        const std::optional<Grid::Coord> c = Grid::ParseKey(key);
        if (!c) continue;
        const RouteStep step =
            search.FindRouteToTarget(c->X, c->Y, ZoDirection::All, ZoDestinationType::ZoDestination1, home);
        if (step && step->path.size() > longest) {
            longest = step->path.size();
            farthest = *c;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(search.FindRouteToTarget(farthest.X, farthest.Y, ZoDirection::All,
                                                          ZoDestinationType::ZoDestination1, home));
    state.SetLabel(fmt::format("to {}, {} cells", Grid::Key(farthest), longest));
}
BENCHMARK(LongestRoute)->Unit(benchmark::kMillisecond)->MinTime(2);

/// A nearest-destination search that no destination passes, on the town (0) or a square of that many cells a side.
void DestinationSearchWithoutResult(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    TownFixture town(side);
    const Grid::Coord start = side ? Grid::Coord{side / 2, side / 2} : Home;
    town.Manager->InitializeSpawn(Grid::Key(start), ZoDirection::None);
    const ZoCell& cell = *town.Manager->GetCell(start.X, start.Y, -1, ZoDirection::None);
    const auto refuse = [](const ZoCellData&, const ZoAssetData*, const ZoPathData&) { return false; };
    for (auto _ : state)
        benchmark::DoNotOptimize(town.Manager->Search().FindDestinationRoute(
            cell, nullptr, ZoDestinationType::ZoDestination1, 1, nullptr, refuse));
    state.SetLabel(fmt::format("{} cells", town.Manager->Cells().size()));
}
BENCHMARK(DestinationSearchWithoutResult)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(2);

/// A frame of driving west to east: through the town along the home hospital's row (0), or across a square of
/// junctions of that many cells a side.
void DrivingFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    TownFixture town(side);
    const int y = side ? side / 2 : Home.Y;
    const std::vector<Grid::Coord> way = side ? std::vector<Grid::Coord>{{side / 2 + 15, y}, {side / 2 - 15, y}}
                                              : std::vector<Grid::Coord>{{15, y}, {-15, y}};
    SceneObject& player = town.Player(way.front());
    for (int i = 0; i < 60; ++i) town.Frame();
    const float length = Grid::CellSize * static_cast<float>(std::abs(way[1].X - way[0].X));
    float d = 0;
    for (auto _ : state) {
        player.SetPosition(town.Place(way[0], way[1], d / length));
        town.Frame();
        d += MetresAFrame;
        if (d > length) d = 0;
    }
    state.SetLabel(
        fmt::format("{} cells in the map, {} made", town.Manager->Cells().size(), town.Manager->CellInstanceCount()));
}
BENCHMARK(DrivingFrame)->Arg(0)->Arg(224)->Unit(benchmark::kMicrosecond)->MinTime(3);

/// Three laps round the middle of the town; the live objects after each.
void ObjectsOverLaps(benchmark::State& state) {
    for (auto _ : state) {
        TownFixture town;
        const std::vector<Grid::Coord> lap{{20, 6}, {-20, 6}, {-20, -10}, {20, -10}, {20, 6}};
        SceneObject& player = town.Player(lap.front());
        std::vector<int> counts;
        for (int i = 0; i < 3; ++i) {
            town.Drive(player, lap);
            counts.push_back(Shared<Scene>().ObjectCount());
        }
        state.counters["after_lap_1"] = counts[0];
        state.counters["after_lap_2"] = counts[1];
        state.counters["after_lap_3"] = counts[2];
        state.counters["cells_made"] = town.Manager->CellInstanceCount();
    }
}
BENCHMARK(ObjectsOverLaps)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bly
