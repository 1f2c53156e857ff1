#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bly {

/// Files below one root, by relative name with '/' between folders. A name that would leave the root is refused
/// with an error line. Contents are bytes held in a string.
class Folder {
public:
    explicit Folder(std::filesystem::path root) : _root(std::move(root)) {}
    virtual ~Folder() = default;

    const std::filesystem::path& Root() const { return _root; }
    virtual bool Exists(std::string_view name) const;
    virtual std::optional<std::string> Read(std::string_view name) const;
    /// Names of the files below `subfolder`, at any depth, relative to the root and sorted.
    virtual std::vector<std::string> List(std::string_view subfolder = {}) const;

protected:
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

private:
    std::filesystem::path _root;
};

/// Everything the game ships: `Shared<AssetFolder>()`. A test may lay an overlay over it, whose files take the place
/// of those of the same name.
class AssetFolder : public Folder {
public:
    explicit AssetFolder(std::filesystem::path root, std::filesystem::path overlay = {});

    bool Exists(std::string_view name) const override;
    std::optional<std::string> Read(std::string_view name) const override;
    std::vector<std::string> List(std::string_view subfolder = {}) const override;
    /// The text resource "maps/<name>.json": a world map or the patient table.
    std::optional<std::string> ReadText(std::string_view name) const;

private:
    std::optional<Folder> _overlay;
};

/// The player's own files: `Shared<DataFolder>()`. Only one game at a time can hold a folder.
class DataFolder : public Folder {
public:
    /// Creates and locks the folder; throws with one clear line when it cannot.
    explicit DataFolder(const std::filesystem::path& root);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;

    /// Leaves the file wholly old or wholly new, whatever happens. A failure is logged as an error.
    /// A cache may pass `durable` false to skip waiting for the disk.
    bool Write(std::string_view name, std::string_view bytes, bool durable = true) const;
    bool Delete(std::string_view name) const;
    /// The first of "<name>.1", "<name>.2" ... that is not taken, for setting something aside.
    std::string UnusedName(std::string_view name) const;

private:
    void RemoveStaleTemporaries() const;

    int _lock = -1;
};

}  // namespace bly
