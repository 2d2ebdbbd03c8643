#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quarn";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quarn";
    return "./quarn-data";
}
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}
} // namespace

const std::string& Files::dataDir() {
    auto& d = dataDirRef();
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
    if (!std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot make data folder " + dir);
    }
    dataDirRef() = dir;
}

const char* Files::platformName() { return "Linux"; }

bool Files::exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = errnoText("cannot open", path);
        return false;
    }
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool Files::readText(const std::string& path, std::string& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void Files::failNextWriteAt(FailAt step) { failAt() = step; }

bool Files::writeAtomic(const std::string& path, const void* data, std::size_t size, std::string& error) {
    const FailAt fail = failAt();
    failAt() = FailAt::Nothing;
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("cannot create", tmp);
        return false;
    }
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
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon(errnoText("cannot write", tmp));
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (fail == FailAt::Flush || ::fsync(fd) != 0) {
        return abandon(fail == FailAt::Flush ? "cannot flush " + tmp + ": simulated failure" : errnoText("cannot flush", tmp));
    }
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
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string Files::keepCopy(const std::string& path) {
    for (int i = 1; i < 1000; ++i) {
        std::string copy = path + ".bad-" + std::to_string(i);
        if (exists(copy)) continue;
        std::error_code ec;
        std::filesystem::copy_file(path, copy, ec);
        if (ec) return {};
        // On disk before the original is replaced, so a power cut cannot leave an empty copy.
        int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced ? copy : std::string();
    }
    return {};
}

const std::string& Files::assetDir() { return assetDirRef(); }
void Files::setAssetDir(const std::string& dir) { assetDirRef() = dir; }

std::string Files::displayPath(const std::string& path) {
    const std::string& a = assetDir();
    if (path.size() > a.size() && path.compare(0, a.size(), a) == 0 && path[a.size()] == '/')
        return "assets" + path.substr(a.size());
    return path;
}

} // namespace Quarn::Engine
