#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Image.h"
#include "platform/scene/Component.h"

namespace bly {

class Camera;
class Light;
class Texture;
class UITexture;
class UIWidget;
class ZoManager;

/// One tile of the minimap: its file and, while it is in view, its picture.
struct ZoMinimapTextureData {
    std::shared_ptr<Texture> tex;  ///< None while the picture is not loaded.
    bool cache = true;
    std::string path;  ///< File name in the data folder.
};

/// A tile's widget and where it sits before scrolling.
struct ZoMinimapCellData {
    Ref<SceneObject> MinimapCell;
    Vec3 BasePos{0};
    Ref<UIWidget> Frame;   ///< The tile's square on the widget's root: the panel's clip says whether it is seen.
    Ref<UITexture> UITex;  ///< Shows the picture; switched off while there is none.
    ZoMinimapTextureData TextureData;
    int TexX = 0, TexY = 0;
};

/// The map in the corner: at the start of a drive every cell of the map is drawn from above, one a frame, into square
/// tiles of `MapTexSize` pixels that are written as JPEG files to the data folder; a tile whose file is there from an
/// earlier drive of the same map content is taken as it is. Then one widget a tile scrolls and turns with the player,
/// and only the tiles that the panel's clip lets show hold their picture (without a laid-out UI, those within
/// `ViewRadius`).
///
/// A tile widget (`MinimapCellPrefab`) is a plain `UIWidget` of `MapTexSize` square, pivot at its bottom left, with a
/// `UITexture` of the same square on it or on a child.
///
/// A tile file is "<map>tx_ty-<version>.jpg", <map> the world manager's map file name without folder and extension
/// in lower case, <version> a positive number made from the map's documents. In a tile, east is to the right and
/// north is up.
class ZoMinimap : public Component {
public:
    static constexpr Color Background = Color::FromRgb(0x71825D);  ///< (113, 130, 93): grass where nothing is drawn.
    static constexpr float CameraHeight = 100;                     ///< Metres above a cell.
    static constexpr Vec3 MapSunAngle{65, 150, 0};                 ///< Degrees: the sun the tiles are drawn under.
    /// Seconds between frames shown while the tiles are drawn: the loading screen's progress moves a few times a
    /// second, and the frames between go to the tiles alone.
    static constexpr double LoadingScreenInterval = .1;

    // Authored.
    Ref<Camera> Cam;       ///< Looks down; draws `Size` x `Size` pixels a cell, into a target of a tile's size.
    int Size = 64;         ///< Pixels a cell, in a tile and in minimap units.
    int MapTexSize = 512;  ///< Side of a tile in pixels.
    Ref<SceneObject> MinimapCellPrefab;  ///< A tile widget, pivot at its bottom left.
    Ref<Light> SunLight;
    Ref<SceneObject> MinimapPanel;
    Ref<SceneObject> MinimapParent;  ///< Turned with the player.
    Ref<SceneObject> MinimapArrow;
    float ViewRadius = 200;  ///< Minimap units around the player in which a tile holds its picture, without a UI.

    static void Describe(Schema& s);
    static ZoMinimap* Instance();

    /// 0..100 percent of the map's cells covered by finished tiles.
    int Progress() const;
    bool IsReady() const { return _done; }
    int MinX() const { return _minx; }
    int MinY() const { return _miny; }
    int MaxX() const { return _maxx; }
    int MaxY() const { return _maxy; }
    void SetMapShift(const Vec3& shift) { _shift += shift; }
    Vec3 GetMapShift() const { return _shift; }
    void Show(bool show);
    void ShowArrow(bool show);
    bool IsVisible() const;
    const std::vector<ZoMinimapCellData>& Tiles() const { return _minimapCells; }
    /// Moves the map into another panel: the old parent's turn is undone, and every tile goes under `parent`.
    void ChangeParents(SceneObject* panel, SceneObject* parent);
    /// Pins `elem` to the tile of cell (cellx, celly), `offsetx` and `offsety` metres from the cell's centre (x to
    /// the west, y to the north, as the cell's grid runs), so that it scrolls and turns with the map.
    void AddMinimapElement(int cellx, int celly, int offsetx, int offsety, SceneObject& elem);
    /// Tiles drawn (not taken from files) in this drive.
    int RenderedTiles() const { return _renderedTiles; }

    // The tile arithmetic.
    struct TileKey {
        int X = 0, Y = 0;
        bool operator==(const TileKey&) const = default;
    };
    TileKey TileOf(int x, int y) const;
    /// Pixel offset of a cell in its tile, x to the right and y upwards.
    IVec2 OffsetOf(int x, int y) const;
    static std::string KeyText(TileKey t) { return std::to_string(t.X) + "_" + std::to_string(t.Y); }
    /// "Assets\Zo\Maps\map.zo" -> "map".
    static std::string FileBase(const std::string& savePath);
    std::string TileFile(TileKey t) const;
    /// A positive number that changes whenever the map's documents do.
    static int MapVersion(const ZoManager& manager);
    /// The version of a tile's file name, when it names that tile of that base: whole key and a number only.
    static std::optional<int> FileVersion(const std::string& fileName, const std::string& base, const std::string& key);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Routine Generate();
    bool IsCached(TileKey tile);
    void HoldNavigation(bool hold);
    void MakeWidgets();
    void UpdateView();
    void HookManager();
    bool IsSeen(const ZoMinimapCellData& cell, const Vec3& at) const;
    void LoadPicture(ZoMinimapCellData& cell);
    void DropPicture(ZoMinimapCellData& cell);

    bool _done = false;
    bool _start = true;
    Ref<ZoManager> _zo;
    std::vector<std::string> _keys;
    size_t _cellCount = 0;
    std::vector<std::pair<std::string, ZoMinimapTextureData>> _txs;  ///< In order of making.
    int _minx = 0, _maxx = 0, _miny = 0, _maxy = 0;
    int _cntpertex = 8;
    std::vector<ZoMinimapCellData> _minimapCells;
    std::vector<std::string> _cacheFiles;
    std::string _base;
    int _version = 1;
    Vec3 _shift{0};
    int _renderedTiles = 0;
    bool _shown = true;
    int _savedFrameRate = 60;
    bool _holdingNavigation = false;
};

}  // namespace bly
