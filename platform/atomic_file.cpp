#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/file_moves.h"
#include "platform/temp_files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ErrnoText() { return std::generic_category().message(errno); }

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

namespace {

bool WriteBesideAndRename(const fs::path& target_path, std::string_view bytes, bool replace,
                          std::string* error, FileIdentity* written) {
    std::string reason;
    const auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (target_path.filename().empty()) return fail("no file name");
    // A symbolic link at the name is replaced as a name, like any other file there: what it
    // leads to may be another user's file or another program's, and is never written.
    const fs::path& target = target_path;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (exists && !replace) return fail(std::generic_category().message(EEXIST));
    const bool link = exists && S_ISLNK(existing.st_mode);
    if (exists && !link) {
        if (!S_ISREG(existing.st_mode)) return fail("not a regular file");
        // A file marked read-only stays as it is, even for a user the system would let
        // replace it.
        if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            return fail(std::generic_category().message(EACCES));
        }
    }

    UniqueFile temp = CreateUniqueFile(folder, BesideFilePrefix(target));
    if (temp.fd < 0) return fail(ErrnoText());
    bool ok = true;
    if (exists && !link) {
        ok = ::fchmod(temp.fd, existing.st_mode & 07777) == 0;
        if (ok && ::fchown(temp.fd, existing.st_uid, existing.st_gid) != 0) {
            // Only the owner group may differ for an ordinary user; keep what can be kept.
            (void)::fchown(temp.fd, static_cast<uid_t>(-1), existing.st_gid);
        }
    }
    ok = ok && WriteAllBytes(temp.fd, bytes) && ::fsync(temp.fd) == 0;
    struct stat wrote {};
    ok = ok && ::fstat(temp.fd, &wrote) == 0;
    if (!ok) reason = ErrnoText();
    // Renamed while still open: the open file holds the lock that keeps a sweep of another
    // run from taking the complete temporary for a leftover.
    if (ok && replace && std::rename(temp.path.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = ErrnoText();
    }
    if (ok && !replace && !RenameNoReplace(temp.path, target, reason)) ok = false;
    if (!ok) RemoveQuietly(temp.path);
    // Written and flushed before the rename: a failing close changes nothing of the data.
    ::close(temp.fd);
    if (!ok) return fail(reason);
    SyncFolder(folder);
    if (written != nullptr) {
        written->exists = true;
        written->size = static_cast<std::uintmax_t>(wrote.st_size);
        written->modified_ns = ModifiedNanoseconds(wrote);
        written->hash = HashBytes(bytes);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, std::string* error,
                         FileIdentity* written) {
    return WriteBesideAndRename(target, bytes, true, error, written);
}

bool WriteNewFileAtomically(const fs::path& target, std::string_view bytes, std::string* error,
                            FileIdentity* written) {
    return WriteBesideAndRename(target, bytes, false, error, written);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    bytes.clear();
    // Non-blocking, so a FIFO in the file's place cannot hold the caller up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char chunk[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace platform
