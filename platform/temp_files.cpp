#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

fs::path TempDirectory() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) return fs::path();
    return dir;
}

namespace {

// Creates an entry under a fresh name until one does not exist yet.
template <typename Create>
fs::path CreateUnique(const fs::path& folder, const std::string& prefix, Create create) {
    if (folder.empty()) return fs::path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = folder / UniqueTempName(prefix);
        if (create(path)) return path;
        if (errno != EEXIST) break;
    }
    return fs::path();
}

bool OwnedByUs(const struct stat& info) { return info.st_uid == ::geteuid(); }

// The writer of a temporary holds an exclusive lock on it for as long as the temporary is
// in use; the kernel drops it when the writer ends, however it ends. Unlike a process id,
// the lock means the same in every process-id namespace and under every host name.
// Taken right after the temporary is created: a sweep that got in between has removed it
// (it holds the lock until then), and the caller tries another name. Where the file system
// has no locks the temporary stays unlocked, and a sweep cannot tell it ended: it stays.
bool TakeWriterLock(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return true;
    }
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// Whether the lock on an open temporary could be taken: no writer holds it any more.
bool WriterEnded(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// The folders this process holds, by path, each with the descriptor that keeps its lock.
std::mutex g_held_mutex;
std::map<std::string, int>& HeldFolders() {
    static auto* held = new std::map<std::string, int>;
    return *held;
}

void ReleaseFolder(const fs::path& folder) {
    const std::lock_guard<std::mutex> lock(g_held_mutex);
    auto& held = HeldFolders();
    const auto it = held.find(folder.native());
    if (it == held.end()) return;
    ::close(it->second);
    held.erase(it);
}

// A regular file of this user whose writer has ended, never what a link leads to. Judged
// by what is open, and removed only while the name still leads there.
bool RemoveOwnFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held {};
    struct stat named {};
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && OwnedByUs(held) &&
                         WriterEnded(fd) && ::lstat(file.c_str(), &named) == 0 &&
                         named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
                         ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A folder as we make one: this user's, written into by no one else, holding only this
// user's regular files. Opened without following a link and judged by what is open, so a
// folder put in its place meanwhile is not the one emptied.
bool RemoveOwnFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !OwnedByUs(info) || (info.st_mode & 022) != 0 ||
        !WriterEnded(fd)) {
        ::close(fd);
        return false;
    }
    const int listed = ::dup(fd);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0) ::close(listed);
        ::close(fd);
        return false;
    }
    std::vector<std::string> files;
    bool ours = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat held {};
        ours = ::fstatat(fd, name.c_str(), &held, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(held.st_mode) && OwnedByUs(held);
        if (!ours) break;
        files.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : files) {
        if (ours) ours = ::unlinkat(fd, name.c_str(), 0) == 0;
    }
    ::close(fd);
    return ours && ::rmdir(folder.c_str()) == 0;
}

}  // namespace

fs::path MakeUniqueDirectory(const fs::path& parent, const std::string& prefix) {
    int fd = -1;
    const fs::path folder = CreateUnique(parent, prefix, [&fd](const fs::path& path) {
        if (::mkdir(path.c_str(), 0700) != 0) return false;
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && TakeWriterLock(fd)) return true;
        if (fd >= 0) ::close(fd);
        fd = -1;
        errno = EEXIST;  // removed by a sweep meanwhile, or not ours to hold: another name
        return false;
    });
    if (folder.empty()) return folder;
    const std::lock_guard<std::mutex> lock(g_held_mutex);
    HeldFolders()[folder.native()] = fd;
    return folder;
}

UniqueFile CreateUniqueFile(const fs::path& folder, const std::string& prefix) {
    // mkstemp would leave the file at 0600; a cabinet the user keeps should get the
    // permissions of any other file they create, so the file is created exclusively here
    // with the usual mode.
    int fd = -1;
    const fs::path path = CreateUnique(folder, prefix, [&fd](const fs::path& candidate) {
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        if (TakeWriterLock(fd)) return true;
        ::close(fd);
        fd = -1;
        errno = EEXIST;
        return false;
    });
    if (path.empty()) return UniqueFile{};
    return UniqueFile{path, fd};
}

int RemoveStaleTemporaries(const fs::path& folder, int max_depth, const TempPrefixFilter& ours) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    std::vector<fs::path> subfolders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::file_status status = it->symlink_status(ec);
        if (ec) continue;
        const bool is_folder = fs::is_directory(status);
        std::string_view prefix;
        long process_id = 0;
        const std::string name = it->path().filename().string();
        // A device is never opened to be judged; anything else is judged by what opens.
        if (!fs::is_character_file(status) && !fs::is_block_file(status) &&
            SplitTempName(name, prefix, process_id) && ours(prefix, is_folder)) {
            if (is_folder ? RemoveOwnFolder(it->path()) : RemoveOwnFile(it->path())) ++removed;
        } else if (is_folder && max_depth > 0) {
            subfolders.push_back(it->path());
        }
    }
    for (const fs::path& sub : subfolders) {
        removed += RemoveStaleTemporaries(sub, max_depth - 1, ours);
    }
    return removed;
}

int RemoveStaleTemporariesBeside(const fs::path& file) {
    const std::string ours = BesideFilePrefix(file);
    return RemoveStaleTemporaries(
        file.parent_path(), 0,
        [&ours](std::string_view prefix, bool is_folder) { return !is_folder && prefix == ours; });
}

bool RemoveQuietly(const fs::path& path) noexcept {
    std::error_code ec;
    fs::remove(path, ec);
    const bool gone = !ec && !fs::exists(fs::symlink_status(path, ec));
    if (gone) {
        try {
            ReleaseFolder(path);
        } catch (const std::exception&) {
            // No memory to look the path up: the descriptor stays open, nothing else.
        }
    }
    return gone;
}

bool RemoveFolderQuietly(const fs::path& folder) noexcept {
    std::error_code ec;
    fs::remove_all(folder, ec);
    return RemoveQuietly(folder);
}

}  // namespace platform
