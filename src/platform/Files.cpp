/*
 * Finds the data and asset folders and reads, replaces, copies and locks files through POSIX
 * calls. Reads check type and size on the opened descriptor, then gather the bytes in chunks up to
 * a limit. Writes fill a temporary file beside the target and swap it in with a rename, so the
 * path names either the old contents or the new. The folder paths, the failure switch and the lock
 * descriptor are process-wide statics without a mutex. Choose the data folder before locking it,
 * since the lock goes to whatever dataDir() gives at that moment.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Quarn::Engine {
namespace {
std::string& dataDirRef() {
    static std::string d;
    return d;
}
std::string& assetDirRef() {
    static std::string d = QUARN_ASSET_DIR;
    return d;
}
Files::FailAt& failAt() {
    static Files::FailAt f = Files::FailAt::Nothing;
    return f;
}
// An empty variable counts as unset: with XDG_DATA_HOME="" and HOME=/home/u the result is
// /home/u/.local/share/quarn.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quarn";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quarn";
    return "./quarn-data";
}
// Reads errno, so call it before anything else that may change errno.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}
} // namespace

const std::string& Files::dataDir() {
    auto& d = dataDirRef();
    // An empty path means none has been chosen yet; the default is worked out once and then kept.
    if (d.empty()) {
        d = defaultDataDir();
        std::error_code ec;
        std::filesystem::create_directories(d, ec);
    }
    return d;
}

void Files::setDataDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The test is whether a folder is there now, so one that already existed passes. The old
    // setting stays in place when this throws.
    if (!std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot make data folder " + dir);
    }
    dataDirRef() = dir;
}

#ifdef __EMSCRIPTEN__
const char* Files::platformName() { return "WebGLPlayer"; }
#else
const char* Files::platformName() { return "Linux"; }
#endif

bool Files::exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error, const SizeLimit& limit) {
    out.clear();
    const std::string shown = displayPath(path);
    // Non-blocking, so that opening a named pipe returns at once; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = shown + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on each return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // Asks the open descriptor, not the path, so the file that is checked is the one that gets
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = shown + ": cannot read: " + std::strerror(errno);
        return false;
    }
    auto tooLarge = [&] {
        error = shown + ": too large for " + limit.kind + " (more than " + std::to_string(limit.bytes) + " bytes)";
        return false;
    };
    if (!S_ISREG(st.st_mode)) {
        error = shown + ": not a regular file";
        return false;
    }
    // Checked before reserve(), so an oversized file costs no memory. With kDataFile, 16777216
    // bytes pass and 16777217 are refused.
    if (static_cast<std::uint64_t>(st.st_size) > limit.bytes) return tooLarge();
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = shown + ": cannot read: " + std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        // The file may have grown since it was measured.
        if (out.size() + static_cast<std::size_t>(n) > limit.bytes) {
            out.clear();
            return tooLarge();
        }
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

bool Files::readText(const std::string& path, std::string& out, std::string& error, const SizeLimit& limit) {
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error, limit)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void Files::failNextWriteAt(FailAt step) { failAt() = step; }

bool Files::writeAtomic(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // The switch works once: it is cleared before any step can fail, so later writes are
    // unaffected.
    const FailAt fail = failAt();
    failAt() = FailAt::Nothing;
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    // A bare name such as "save.json" has no parent part, and the folder flush at the end needs a
    // path it can open.
    if (folder.empty()) folder = ".";
    // The replaced file's permissions carry over; a new file gets the usual ones.
    struct stat old;
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A name of this write's own in the same folder (so that the rename stays on one file
    // system), created afresh: never a file or a link that is already there.
    static unsigned counter = 0;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        // The process id separates processes and the counter separates writes within one. For
        // process 321 the first try ends in ".tmp-321-1-0" and, if that is taken, the next in
        // ".tmp-321-2-1".
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%d", static_cast<long>(::getpid()), ++counter, attempt);
        tmp = path + suffix;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; a missing folder or a refused permission would
        // fail the same way again.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errnoText("cannot create", tmp);
        return false;
    }
    // The umask trims the mode given to open() but not this one, so an old mode of 0664 comes back
    // whole. The mask drops the file type bits.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    // For failures while fd is still open. Callers pass the finished reason, so errno is read
    // before close() and unlink() can change it.
    auto abandon = [&](const std::string& why) {
        ::close(fd);
        ::unlink(tmp.c_str());
        error = why;
        return false;
    };
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    if (fail == FailAt::Write) {
        // Leave a partial temporary file behind as a real interrupted write would.
        if (size > 1) (void)!::write(fd, p, size / 2);
        return abandon("cannot write " + tmp + ": simulated failure");
    }
    // write() may take fewer bytes than asked: of 10 bytes, a return of 4 leaves 6 to go from the
    // fifth. A size of 0 skips the loop and gives an empty file.
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon(errnoText("cannot write", tmp));
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // a file whose data was never stored.
    if (fail == FailAt::Flush || ::fsync(fd) != 0) {
        return abandon(fail == FailAt::Flush ? "cannot flush " + tmp + ": simulated failure" : errnoText("cannot flush", tmp));
    }
    // Closing can still report a write error. The descriptor must not be closed a second time, so
    // abandon() is not used from here on.
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        error = errnoText("cannot close", tmp);
        return false;
    }
    if (fail == FailAt::Rename || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = fail == FailAt::Rename ? "cannot rename " + tmp + ": simulated failure" : errnoText("cannot rename", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is an entry in the folder, which needs its own flush to survive a power cut.
    // Trouble here does not fail the write, as the new file is already in place.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    // A page's files live in memory: the page copies them out to the browser's storage.
    EM_ASM({ if (Module.quarnPersist) Module.quarnPersist(); });
#endif
    return true;
}

bool Files::lockDataDir(std::string& error) {
    static int held = -1;
    // Gives up this process's earlier lock first: flock() ties a lock to one open of the folder,
    // so a second open here would collide with the first.
    if (held >= 0) ::close(held);
    held = -1;
    const std::string& dir = dataDir();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("cannot open the data folder", dir);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for its owner.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "the data folder " + dir + " is in use by another quarn; give this one its own --data-dir"
                                     : errnoText("cannot lock the data folder", dir);
        ::close(fd);
        return false;
    }
    held = fd; // kept open: the lock lasts until the process ends
    return true;
}

std::string Files::keepCopy(const std::string& path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeIn{in};
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Tries .bad-1 to .bad-999 and gives up after that. The copy gets the original's read and
    // write bits without the execute bits, so 0755 asks for 0644.
    for (int i = 1; i < 1000; ++i) {
        const std::string copy = path + ".bad-" + std::to_string(i);
        // A new file of its own: a name that is taken (a file, or a link planted there) is skipped.
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
        if (out < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        bool ok = true;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Zero is the end of the file and a success; a negative count is a read error.
                ok = n == 0;
                break;
            }
            for (ssize_t done = 0; ok && done < n;) {
                const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) ok = false;
                else done += w;
            }
            if (!ok) break;
        }
        // On disk before the original is replaced, so a power cut cannot leave an empty copy.
        ok = ok && ::fsync(out) == 0;
        // close() stands first so that it runs even when an earlier step has failed.
        ok = ::close(out) == 0 && ok;
        if (!ok) {
            ::unlink(copy.c_str());
            return {};
        }
        return copy;
    }
    return {};
}

const std::string& Files::assetDir() { return assetDirRef(); }
void Files::setAssetDir(const std::string& dir) { assetDirRef() = dir; }

std::string Files::displayPath(const std::string& path) {
    const std::string& a = assetDir();
    // The slash test keeps out neighbours that share the prefix: with /g/data as the asset folder,
    // /g/data/a.json becomes assets/a.json while /g/database/a.json stays as it is.
    if (path.size() > a.size() && path.compare(0, a.size(), a) == 0 && path[a.size()] == '/')
        return "assets" + path.substr(a.size());
    return path;
}

} // namespace Quarn::Engine
