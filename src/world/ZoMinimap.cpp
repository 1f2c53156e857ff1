/*
 * Turns the manager's cell map into tile pictures kept as JPEG files in the data folder, then
 * scrolls and turns them about the player as a minimap. The first `OnUpdate` gathers the cell keys
 * and the map's bounds, on which the tile arithmetic rests, and starts `Generate`. That routine
 * draws the tiles that have no usable cached file, a cell a frame, then makes the tile entries and
 * sets `_done`. From then on `UpdateView` moves the tiles, loading a picture from disk when its
 * tile comes into sight and dropping it when it leaves.
 */
#include "world/ZoMinimap.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/anim/Navigation.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

std::string Lower(std::string text) {
    // The lambda takes `unsigned char` because `std::tolower` is undefined for the negative values
    // a plain `char` can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// Floor division, so that tiles of negative coordinates still hold `n` cells.
int FloorDiv(int a, int n) {
    // With n = 4, -1 and -4 give -1 and -5 gives -2, where plain division would put -1 into tile
    // 0. `n` must be positive.
    return a >= 0 ? a / n : -((-a + n - 1) / n);
}

}  // namespace

void ZoMinimap::Describe(Schema& s) {
    s.Field("Cam", &ZoMinimap::Cam)
        .Field("Size", &ZoMinimap::Size)
        .Field("MapTexSize", &ZoMinimap::MapTexSize)
        .Field("MinimapCellPrefab", &ZoMinimap::MinimapCellPrefab)
        .Field("SunLight", &ZoMinimap::SunLight)
        .Field("MinimapPanel", &ZoMinimap::MinimapPanel)
        .Field("MinimapParent", &ZoMinimap::MinimapParent)
        .Field("MinimapArrow", &ZoMinimap::MinimapArrow)
        .Field("ViewRadius", &ZoMinimap::ViewRadius);
}

ZoMinimap* ZoMinimap::Instance() {
    return Current<ZoMinimap>().Get();
}

void ZoMinimap::OnCreate() {
    Current<ZoMinimap>() = this;
    // Cells along one side of a tile: 1024 over 128 gives 8. The inner `max` keeps a zero `Size`
    // from dividing, the outer one keeps the result usable as a divisor in `TileOf`.
    _cntpertex = std::max(1, MapTexSize / std::max(1, Size));
    HookManager();
}

void ZoMinimap::OnStart() {
    // A second try, for a manager that did not exist yet in `OnCreate`; it does nothing if the
    // hook is already set.
    HookManager();
}

void ZoMinimap::HookManager() {
    ZoManager* manager = ZoManager::Instance();
    if (!manager || manager->MinimapReady) return;
    // The hook can outlive the minimap, so it holds a `Ref` and answers ready once that is empty;
    // the manager is then not kept waiting.
    manager->MinimapReady = [minimap = Ref<ZoMinimap>(this)] { return !minimap || minimap->IsReady(); };
}

void ZoMinimap::OnDestroy() {
    // Cleared only if it still points here, so that a newer minimap that has taken the place stays
    // registered.
    if (Current<ZoMinimap>().Get() == this) Current<ZoMinimap>() = nullptr;
    // Until `_done`, `Generate` has not reached its own restoring lines, and these settings belong
    // to the whole application. After `_done` they are left alone, since someone else may have
    // changed them.
    if (!_done) {
        Shared<Application>().TargetFrameRate = _savedFrameRate;
        if (Renderer* renderer = SharedStore::Find<Renderer>()) renderer->ScreenInterval = 0;
    }
    HoldNavigation(false);
}

int ZoMinimap::Progress() const {
    // Without cells there is nothing to divide by, so the answer is just done or not. Otherwise it
    // follows the keys left: 10 of 40 give 100 - 25 = 75. It moves a tile at a time, as `Generate`
    // erases keys by tile.
    if (!_zo || _start || _cellCount == 0) return _done ? 100 : 0;
    return 100 - static_cast<int>(_keys.size() * 100 / _cellCount);
}

ZoMinimap::TileKey ZoMinimap::TileOf(int x, int y) const {
    // Tile X grows as cell x falls, tile Y grows with cell y. With `_maxx` 10 and 4 cells a side,
    // x = 10 is in tile 0, x = 6 in tile 1, and x = 12, off the map, in tile -1. The bounds must
    // have been gathered first.
    return {FloorDiv(_maxx - x, _cntpertex), FloorDiv(y - _miny, _cntpertex)};
}

IVec2 ZoMinimap::OffsetOf(int x, int y) const {
    // Corner of the cell's square within its tile, in units of the tile picture. With `_maxx` 10,
    // 4 cells a side and `Size` 128, x = 5 lies in tile 1 at (5 - 4) * 128 = 128.
    const TileKey t = TileOf(x, y);
    return {(_maxx - x - t.X * _cntpertex) * Size, (y - _miny - t.Y * _cntpertex) * Size};
}

std::string ZoMinimap::FileBase(const std::string& savePath) {
    // Accepts both kinds of slash: "Assets\Zo\Maps\map.zo" becomes "map". The result is in lower
    // case because `FileVersion` compares it with lowered file names.
    std::string name =
        savePath.substr(savePath.find_last_of("/\\") == std::string::npos ? 0 : savePath.find_last_of("/\\") + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return Lower(name);
}

std::string ZoMinimap::TileFile(TileKey t) const {
    // `FileVersion` takes this name apart again, so the two must change together.
    return _base + KeyText(t) + "-" + std::to_string(_version) + ".jpg";
}

int ZoMinimap::MapVersion(const ZoManager& manager) {
    // FNV-1a over the map's documents and its own version number: same content, same tiles.
    uint32_t hash = 2166136261u;
    const auto mix = [&](std::string_view bytes) {
        for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    };
    mix(std::to_string(manager.LevelVersion()));
    const auto document = [&](const std::string& fileName) {
        mix(fileName);
        // A document that cannot be read still counts by its name, so the version stays defined.
        if (std::optional<std::string> bytes = Shared<AssetFolder>().Read(WorldMap::AssetFile(fileName))) mix(*bytes);
    };
    document(manager.MapName());
    for (const auto& sublevel : manager.Map().SubLevels()) document(sublevel->Name);
    // Dropping the top bit keeps the version from being negative, so it can never equal the -1
    // that `FileVersion` gives for an unreadable number.
    const int version = static_cast<int>(hash & 0x7FFFFFFF);
    return version == 0 ? 1 : version;
}

std::optional<int> ZoMinimap::FileVersion(const std::string& fileName, const std::string& base,
                                          const std::string& key) {
    // Three outcomes: nothing for a file that is not this tile's, -1 for this tile's file with a
    // bad number, else the number. A name ending in "-12.jpg" after base and key gives 12;
    // "-12a.jpg" or a number too big for an int gives -1.
    const std::string name = Lower(fileName);
    const std::string head = base + key + "-";
    // The length test comes first: it leaves at least one character for the number and keeps the
    // subtractions below from wrapping around.
    if (name.size() <= head.size() + 4 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - 4, 4, ".jpg") != 0)
        return std::nullopt;
    const std::string_view digits(name.data() + head.size(), name.size() - head.size() - 4);
    int version = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (error != std::errc{} || end != digits.data() + digits.size()) return -1;  // that tile, but no version
    return version;
}

// Answers whether the tile needs no drawing, and tidies up on the way: files of this tile with
// another version, or that do not decode, are deleted. It reads the listing `Generate` took at its
// start, which suffices because each tile is asked about once, before its own file is written.
bool ZoMinimap::IsCached(TileKey tile) {
    const std::string key = KeyText(tile);
    const DataFolder& folder = Shared<DataFolder>();
    bool cached = false;
    for (const std::string& name : _cacheFiles) {
        const std::optional<int> version = FileVersion(name, _base, key);
        if (!version) continue;
        if (*version == _version && !cached) {
            // A file cut short by a crash would show blank for ever: only one that decodes counts.
            std::string error;
            const std::optional<std::string> bytes = folder.Read(name);
            if (bytes && Image::Decode(*bytes, &error)) {
                cached = true;
                continue;
            }
            Log::Debug("ZoMinimap: {} does not decode ({}); drawing it again", name, error);
        }
        // Also reached by a further match after one file has counted. A failed delete is only
        // logged, as the answer does not depend on it.
        if (!folder.Delete(name)) Log::Debug("ZoMinimap delete: cannot delete {}", name);
    }
    return cached;
}

void ZoMinimap::OnUpdate() {
    if (_start) {
        _start = false;
        _zo = ZoManager::Instance();
        // Inverted on purpose, so that the first parsed cell sets all four bounds.
        _minx = _miny = INT_MAX;
        _maxx = _maxy = INT_MIN;
        if (_zo) {
            for (const auto& [key, record] : _zo->Cells()) {
                const std::optional<Grid::Coord> c = Grid::ParseKey(key);
                // Keys that do not parse stop here, which is why later code may dereference
                // `ParseKey` on `_keys` without a check.
                if (!c) continue;
                _keys.push_back(key);
                _minx = std::min(_minx, c->X);
                _maxx = std::max(_maxx, c->X);
                _miny = std::min(_miny, c->Y);
                _maxy = std::max(_maxy, c->Y);
            }
        }
        // The table's own order differs between builds; this one does not.
        std::sort(_keys.begin(), _keys.end());
        // The full count is kept apart because `_keys` shrinks while `Progress` still needs the
        // total.
        _cellCount = _keys.size();
        Log::Debug("Map size: {} x {}, min=({}, {}), max=({}, {})", _maxx - _minx, _maxy - _miny, _minx, _miny, _maxx,
                   _maxy);
        StartRoutine(Generate());
        return;
    }
    // `UpdateView` uses the player without a null check and relies on this test.
    if (_done && ZoPlayer::Instance()) UpdateView();
}

void ZoMinimap::HoldNavigation(bool hold) {
    // Both `Generate` and `OnDestroy` release the hold; this test passes on changes only, so one
    // hold is matched by one release.
    if (hold == _holdingNavigation) return;
    _holdingNavigation = hold;
    Shared<Navigation>().HoldBuilds(hold);
}

// Runs across frames, pausing only at the end-of-frame wait for each drawn cell, so cached tiles
// cost no wait. It saves the scene's fog, ambient and sun before changing them and puts them back
// at the end.
Routine ZoMinimap::Generate() {
    Application& app = Shared<Application>();
    _savedFrameRate = app.TargetFrameRate;
    app.TargetFrameRate = 0;  // tiles are drawn as fast as frames come
    Shared<Renderer>().ScreenInterval = LoadingScreenInterval;
    // Each cell stands for one picture: the walkers of a hospital's forecourt need no way to walk in the meantime.
    HoldNavigation(true);

    RenderSettings* settings = FindComponent<RenderSettings>();
    const FogMode fog = settings ? settings->Fog : FogMode::None;
    const Color ambient = settings ? settings->Ambient : Color::Grey;
    const Color sunColor = SunLight ? SunLight->Tint : Color::White;
    const float sunIntensity = SunLight ? SunLight->Intensity : 1;
    const Quat sunRotation = SunLight ? SunLight->Object().Rotation() : Quat{1, 0, 0, 0};
    if (settings) {
        settings->Fog = FogMode::None;
        settings->Ambient = Color::Grey;
    }
    // The map is the same whatever the hour the drive starts at: a high white sun lights the roofs, and the sides
    // that face it a little.
    const auto mapSun = [this] {
        if (!SunLight) return;
        SunLight->Tint = Color::White;
        SunLight->Intensity = 1;
        SunLight->Object().SetRotation(FromEuler(MapSunAngle));
    };
    if (_zo) {
        // Both values are part of every tile's file name, so they must be set before the first
        // `TileFile` or `IsCached`.
        _base = FileBase(_zo->SavePath);
        _version = MapVersion(*_zo);
    }
    _cacheFiles = Shared<DataFolder>().List();
    // The camera draws each cell into its own square of one target the size of a tile, which is read back once the
    // tile is done: one wait for the drawing a tile, not one a cell, and the squares are drawn side by side.
    const float square = static_cast<float>(Size) / static_cast<float>(MapTexSize);
    if (Cam) {
        Cam->Clear = ClearKind::Color;
        Cam->Background = Background;
        Cam->SetTarget(std::make_shared<RenderTarget>(MapTexSize, MapTexSize));
    }
    // Draws with an empty culling mask over the full viewport, which leaves only the background.
    // The target is reused from tile to tile, so squares without a cell would otherwise keep the
    // previous tile's picture.
    const auto clearTile = [&] {
        const uint32_t mask = Cam->CullingMask;
        Cam->CullingMask = 0;
        Cam->Viewport = {0, 0, 1, 1};
        Cam->Render();
        Cam->CullingMask = mask;
    };

    // Each pass settles the whole tile of the last key and erases its keys, at least that one, so
    // the loop ends.
    while (!_keys.empty() && _zo) {
        const std::optional<Grid::Coord> last = Grid::ParseKey(_keys.back());
        const TileKey tile = TileOf(last->X, last->Y);
        const auto inTile = [&](const std::string& key) {
            const std::optional<Grid::Coord> c = Grid::ParseKey(key);
            return TileOf(c->X, c->Y) == tile;
        };
        const std::string file = TileFile(tile);
        if (!IsCached(tile)) {
            std::vector<std::string> proclst;
            for (const std::string& key : _keys)
                if (inTile(key)) proclst.push_back(key);
            bool cleared = false;
            for (const std::string& key : proclst) {
                const Grid::Coord c = *Grid::ParseKey(key);
                const Ref<ZoCell> cell = _zo ? _zo->GetCell(c.X, c.Y, -1, ZoDirection::ZoEast) : nullptr;
                if (!cell || !Cam) continue;
                SceneObject& camera = Cam->Object();
                // Hung on the cell itself, the camera is above it wherever the floating origin has
                // placed it.
                camera.SetParent(&cell->Object(), false);
                camera.SetLocalPosition({0, CameraHeight, 0});
                co_await Wait::EndOfFrame;
                // Other code ran during the wait and may have destroyed any of these, so they are
                // tested again before use.
                if (!Cam || !_zo || !cell) break;
                mapSun();  // the climate may have moved it since the last cell
                if (!cleared) clearTile();
                cleared = true;
                const IVec2 offset = OffsetOf(c.X, c.Y);
                Cam->Viewport = {static_cast<float>(offset.x) / static_cast<float>(MapTexSize),
                                 static_cast<float>(offset.y) / static_cast<float>(MapTexSize), square, square};
                Cam->Render();
                Log::Debug("RenderMapCell: {}, {}", offset.x / Size, offset.y / Size);
                // Detached before the cell is given back, so the camera does not go along with it.
                Cam->Object().SetParent(nullptr);
                _zo->ReleaseCell(*cell);
            }
            RenderTarget* target = Cam ? Cam->Target() : nullptr;
            // No cell of this tile was drawn, so the target may still hold the previous tile.
            if (target && !cleared) clearTile();
            const Image working = target ? target->ReadPixels() : Image(MapTexSize, MapTexSize, Background);
            if (!Shared<DataFolder>().Write(file, working.EncodeJpeg(), false))
                Log::Debug("ZoMinimap: save cannot write {}", file);
            ++_renderedTiles;
        }
        std::erase_if(_keys, inTile);
        // The texture starts empty for cached and drawn tiles alike; `UpdateView` loads it from
        // `file` when the tile is first seen.
        _txs.emplace_back(KeyText(tile), ZoMinimapTextureData{nullptr, true, file});
    }

    MakeWidgets();
    _txs.clear();
    if (settings) {
        settings->Fog = fog;
        settings->Ambient = ambient;
    }
    if (SunLight) {
        SunLight->Tint = sunColor;
        SunLight->Intensity = sunIntensity;
        SunLight->Object().SetRotation(sunRotation);
    }
    if (Cam) {
        Cam->Viewport = {0, 0, 1, 1};
        Cam->SetTarget(nullptr);  // done with: the tile-sized target goes
        Cam->SetEnabled(false);
    }
    app.TargetFrameRate = _savedFrameRate;
    Shared<Renderer>().ScreenInterval = 0;
    HoldNavigation(false);
    // Must precede `Show(false)`, which disables the component only once `_done` is set.
    _done = true;
    Show(false);
}

void ZoMinimap::MakeWidgets() {
    for (const auto& [key, data] : _txs) {
        const Grid::Coord t = *Grid::ParseKey(key);
        ZoMinimapCellData cell;
        cell.TexX = t.X;
        cell.TexY = t.Y;
        cell.TextureData = data;
        // Places the tile so that the middle of cell (0, 0) falls on the origin, given that
        // `MapTexSize` is a multiple of `Size`. With 1024, 128 and `_maxx` 10, tile 1 starts at x
        // = 1024 - 1280 - 64 = -320; cell 0 sits 256 into it, so it spans -64 to 64.
        cell.BasePos = Vec3(MapTexSize * t.X - _maxx * Size - Size / 2, MapTexSize * t.Y + _miny * Size - Size / 2, 0);
        if (MinimapCellPrefab && MinimapParent) {
            SceneObject& widget = Instantiate(*MinimapCellPrefab, MinimapParent.Get());
            widget.SetLocalPosition(cell.BasePos);
            widget.SetLocalScale(Vec3(1));
            widget.Name = "Tile " + key;
            cell.MinimapCell = &widget;
            for (const auto& component : widget.Components())
                if (auto* frame = dynamic_cast<UIWidget*>(component.get()); frame && !dynamic_cast<UITexture*>(frame))
                    cell.Frame = frame;
            cell.UITex = widget.GetInChildren<UITexture>(true);
            // With no separate frame the picture is its own frame. It must then stay enabled even
            // when empty, since `IsSeen` asks the frame; hence the comparisons here and in
            // `DropPicture`.
            if (!cell.Frame) cell.Frame = cell.UITex.Get();
            if (UITexture* picture = cell.UITex.Get()) {
                picture->Picture = nullptr;
                // The frame alone is laid out while there is no picture, so the clip can still tell when it shows.
                if (picture != cell.Frame.Get()) picture->SetEnabled(false);
            }
        }
        _minimapCells.push_back(std::move(cell));
    }
}

void ZoMinimap::ChangeParents(SceneObject* panel, SceneObject* parent) {
    // `UpdateView` has been turning the old parent with the vehicle, so it is handed back
    // unturned. The tiles' positions need no care here, as the next view update sets them.
    if (SceneObject* old = MinimapParent.Get()) old->SetLocalRotation(Quat{1, 0, 0, 0});
    MinimapPanel = panel;
    MinimapParent = parent;
    for (ZoMinimapCellData& cell : _minimapCells)
        if (SceneObject* widget = cell.MinimapCell.Get()) widget->SetParent(parent, false);
}

void ZoMinimap::AddMinimapElement(int cellx, int celly, int offsetx, int offsety, SceneObject& elem) {
    const TileKey tile = TileOf(cellx, celly);
    const auto found = std::find_if(_minimapCells.begin(), _minimapCells.end(), [&](const ZoMinimapCellData& cell) {
        return cell.TexX == tile.X && cell.TexY == tile.Y;
    });
    if (found == _minimapCells.end() || !found->MinimapCell) {
        Log::Debug("ZoMinimap: no tile for cell {}", Grid::Key(cellx, celly));
        return;
    }
    // A cell is `Size` units across and 108 m: the offsets run from its middle, at 54 m.
    const IVec2 cell = OffsetOf(cellx, celly);
    elem.SetParent(found->MinimapCell.Get(), false);
    elem.SetLocalScale(Vec3(1));
    // Multiplying before dividing matters in whole numbers, as 54 / 108 alone would be 0. With
    // `Size` 128, offset 0 gives 64, the middle; x is mirrored like the tiles, so `offsetx` 54
    // gives 0 while `offsety` 54 gives 128.
    elem.SetLocalPosition(Vec3(Size * (54 - offsetx) / 108 + cell.x, Size * (offsety + 54) / 108 + cell.y, 0));
}

void ZoMinimap::Show(bool show) {
    _shown = show;
    // A hidden map keeps no picture, wherever its tiles stood.
    if (!show)
        for (ZoMinimapCellData& cell : _minimapCells) DropPicture(cell);
    // Until `_done` the component stays enabled even when hidden, because its first update is what
    // starts `Generate`.
    SetEnabled(show || !_done);
    if (MinimapPanel) MinimapPanel->SetActive(show);
    ShowArrow(show);
}

void ZoMinimap::ShowArrow(bool show) {
    if (MinimapArrow) MinimapArrow->SetActive(show);
}

bool ZoMinimap::IsVisible() const {
    // The panel's own flag wins, so a panel switched from elsewhere is reported rightly; `_shown`
    // serves only when there is none.
    return MinimapPanel ? MinimapPanel->IsActiveSelf() : _shown;
}

void ZoMinimap::UpdateView() {
    const ZoPlayer* player = ZoPlayer::Instance();
    const SceneObject& vehicle = player->Object();
    // `BasePos` counts from cell (0, 0), so the floating origin's shift is taken off before the
    // two are added.
    const Vec3 p = vehicle.Position() - _shift;
    const float unitsPerMetre = static_cast<float>(Size) / Grid::CellSize;
    // World z runs along cell x and world x along cell y. One cell further along z scrolls the
    // tiles by `Size`, which brings the middle of cell x = 1 from -`Size` to 0.
    const Vec3 scroll{p.z * unitsPerMetre, -p.x * unitsPerMetre, 0};
    // Ahead at heading 0 is world z, the map's -x, and a turn of -90 brings it to +y. At heading
    // 90 ahead is already +y and the turn is 0.
    if (MinimapParent) MinimapParent->SetLocalEulerAngles({0, 0, vehicle.LocalEulerAngles().y - 90});
    for (ZoMinimapCellData& cell : _minimapCells) {
        const Vec3 at = cell.BasePos + scroll;
        if (cell.MinimapCell) cell.MinimapCell->SetLocalPosition(at);
        const bool seen = IsSeen(cell, at);
        if (seen && !cell.TextureData.tex) {
            LoadPicture(cell);
        } else if (!seen && cell.TextureData.tex) {
            DropPicture(cell);
        }
    }
}

bool ZoMinimap::IsSeen(const ZoMinimapCellData& cell, const Vec3& at) const {
    // The panel's clip of the last layout: a tile that it lets show is seen. One frame late, at the panel's edge.
    if (const UIWidget* frame = cell.Frame.Get(); frame && frame->Root()) return frame->IsVisible();
    // No UI lays the tiles out: the player stands at the parent's origin, which the parent turns about, so the
    // distance to a tile's square says whether any turn of the panel could show it.
    const float side = static_cast<float>(MapTexSize);
    // The point of the tile's square closest to the origin: a tile at (-320, 100) with side 1024
    // gives (0, 100), a distance of 100. A tile that covers the player gives 0.
    const Vec2 nearest{Clamp(0, at.x, at.x + side), Clamp(0, at.y, at.y + side)};
    return glm::length(nearest) < ViewRadius;
}

void ZoMinimap::LoadPicture(ZoMinimapCellData& cell) {
    ZoMinimapTextureData& data = cell.TextureData;
    Log::Debug("ZoMinimap: loading {}", data.path);
    // Stays as it is when the file cannot be read, because `Decode` is then not called.
    std::string error = "missing";
    const std::optional<std::string> bytes = Shared<DataFolder>().Read(data.path);
    std::optional<Image> image = bytes ? Image::Decode(*bytes, &error) : std::nullopt;
    if (!image) {
        Log::Debug("ZoMinimap loading: {}", error);
        // Gone bad on disk: the next drive draws it again instead of showing it blank for good.
        if (bytes) Shared<DataFolder>().Delete(data.path);
        return;
    }
    data.tex = Texture::FromImage(std::move(*image), TextureWrap::Clamp, true, false);
    if (UITexture* picture = cell.UITex.Get()) {
        picture->Picture = data.tex;
        picture->SetEnabled(true);
    }
}

// Lets go of the texture in both places that refer to it, the widget and the entry. The path is
// kept, so `LoadPicture` can bring the picture back.
void ZoMinimap::DropPicture(ZoMinimapCellData& cell) {
    if (UITexture* picture = cell.UITex.Get()) {
        picture->Picture = nullptr;
        if (picture != cell.Frame.Get()) picture->SetEnabled(false);
    }
    cell.TextureData.tex.reset();
}

}  // namespace bly
