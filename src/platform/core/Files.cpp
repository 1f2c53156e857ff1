#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace bly {
namespace {

/// Held open with an exclusive lock while a game uses the data folder.
constexpr const char* LockFileName = ".lock";

/// Plain relative names only: no empty, "." or ".." parts, no leading '/', no backslash or NUL that some layer could
/// read as a separator or an end.
bool IsPlainRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

/// Makes a rename or removal in `folder` survive a power cut.
bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

std::optional<fs::path> Folder::PathOf(std::string_view name) const {
    if (!IsPlainRelativeName(name)) {
        Log::Error("refused the file name \"{}\": it is not a plain name inside {}", name, _root.string());
        return std::nullopt;
    }
    const fs::path path = _root / fs::path(std::string(name));
    // A link inside the folder may still point out of it.
    std::error_code error;
    const fs::path realRoot = fs::weakly_canonical(_root, error);
    const fs::path realPath = error ? fs::path{} : fs::weakly_canonical(path, error);
    if (error || !IsWithin(realPath, realRoot)) {
        Log::Error("refused the file name \"{}\": it leads out of {}", name, _root.string());
        return std::nullopt;
    }
    return path;
}

bool Folder::Exists(std::string_view name) const {
    const std::optional<fs::path> path = PathOf(name);
    std::error_code error;
    return path && fs::exists(*path, error);
}

std::optional<std::string> Folder::Read(std::string_view name) const {
    const std::optional<fs::path> path = PathOf(name);
    std::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return std::move(bytes).str();
}

std::vector<std::string> Folder::List(std::string_view subfolder) const {
    std::vector<std::string> names;
    fs::path start = _root;
    if (!subfolder.empty()) {
        const std::optional<fs::path> path = PathOf(subfolder);
        if (!path) return names;
        start = *path;
    }
    std::error_code error;
    if (!fs::is_directory(start, error)) return names;
    for (fs::recursive_directory_iterator at(start, error), end; !error && at != end; at.increment(error)) {
        const std::string leaf = at->path().filename().string();
        // Dot files are the folder's own: its lock and half-written temporary files.
        if (leaf.starts_with('.')) {
            if (at->is_directory(error)) at.disable_recursion_pending();
            continue;
        }
        if (at->is_regular_file(error)) names.push_back(at->path().lexically_relative(_root).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

AssetFolder::AssetFolder(fs::path root, fs::path overlay) : Folder(std::move(root)) {
    if (!overlay.empty()) _overlay.emplace(std::move(overlay));
}

bool AssetFolder::Exists(std::string_view name) const {
    return (_overlay && _overlay->Exists(name)) || Folder::Exists(name);
}

std::optional<std::string> AssetFolder::Read(std::string_view name) const {
    if (_overlay && _overlay->Exists(name)) return _overlay->Read(name);
    return Folder::Read(name);
}

std::vector<std::string> AssetFolder::List(std::string_view subfolder) const {
    std::vector<std::string> names = Folder::List(subfolder);
    if (!_overlay) return names;
    const std::vector<std::string> laid = _overlay->List(subfolder);
    names.insert(names.end(), laid.begin(), laid.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<std::string> AssetFolder::ReadText(std::string_view name) const {
    return Read("maps/" + std::string(name) + ".json");
}

DataFolder::DataFolder(const fs::path& root) : Folder(root) {
    // A write past the process's file-size limit fails and is logged, as on a full disk, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code error;
    fs::create_directories(root, error);
    if (error) throw std::runtime_error("cannot create the data folder " + root.string() + ": " + error.message());
    const fs::path lockPath = root / LockFileName;
    _lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_lock < 0) throw std::runtime_error("cannot open " + lockPath.string() + ": " + ErrorText(errno));
    if (::flock(_lock, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(_lock);
        if (reason == EWOULDBLOCK)
            throw std::runtime_error("another copy of the game is using the data folder " + root.string());
        throw std::runtime_error("cannot lock the data folder " + root.string() + ": " + ErrorText(reason));
    }
    RemoveStaleTemporaries();
}

void DataFolder::RemoveStaleTemporaries() const {
    // A game killed in the middle of a write leaves its temporary file: ".NAME.XXXXXX" beside NAME. With the lock
    // held no other game writes here, so every such file is debris.
    std::error_code error;
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator at(Root(), error), end; !error && at != end; at.increment(error)) {
        const std::string leaf = at->path().filename().string();
        const size_t dot = leaf.rfind('.');
        if (leaf.size() > 8 && leaf.front() == '.' && dot > 0 && leaf.size() - dot == 7 && at->is_regular_file(error))
            stale.push_back(at->path());
    }
    for (const fs::path& path : stale) {
        fs::remove(path, error);
        Log::Debug("removed {}, left by a write that never ended", path.string());
    }
}

DataFolder::~DataFolder() {
    // Closing releases the lock. The lock file stays: removing it would let two games lock two different files.
    if (_lock >= 0) ::close(_lock);
}

bool DataFolder::Write(std::string_view name, std::string_view bytes, bool durable) const {
    const std::optional<fs::path> path = PathOf(name);
    if (!path) return false;
    const fs::path folder = path->parent_path();
    std::error_code made;
    fs::create_directories(folder, made);
    // The new contents go to a temporary file beside the old one, and a rename swaps them in one step.
    std::string temporary = (folder / ("." + path->filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::Error("cannot write {}: {}", path->string(), ErrorText(errno));
        return false;
    }
    const char* step = nullptr;
    if (!WriteAll(fd, bytes))
        step = "writing";
    else if (durable && ::fsync(fd) != 0)
        step = "flushing";
    const int failure = step ? errno : 0;
    if (::close(fd) != 0 && !step) step = "closing";
    if (!step && ::rename(temporary.c_str(), path->c_str()) != 0) step = "replacing";
    if (step) {
        const int reason = failure ? failure : errno;
        ::unlink(temporary.c_str());
        Log::Error("cannot write {}: {} failed: {}", path->string(), step, ErrorText(reason));
        return false;
    }
    if (durable && !SyncFolder(folder)) {
        // The new file is in place; only its survival of a power cut is in doubt.
        Log::Error("wrote {} but could not flush its folder: {}", path->string(), ErrorText(errno));
        return false;
    }
    return true;
}

bool DataFolder::Delete(std::string_view name) const {
    const std::optional<fs::path> path = PathOf(name);
    if (!path) return false;
    std::error_code error;
    fs::remove(*path, error);
    if (error) {
        Log::Error("cannot delete {}: {}", path->string(), error.message());
        return false;
    }
    return true;
}

std::string DataFolder::UnusedName(std::string_view name) const {
    for (int number = 1;; ++number) {
        std::string candidate = std::string(name) + "." + std::to_string(number);
        const std::optional<fs::path> path = PathOf(candidate);
        std::error_code error;
        if (!path || !fs::exists(fs::symlink_status(*path, error))) return candidate;
    }
}

}  // namespace bly
