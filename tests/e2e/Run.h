#pragma once
// Runs the quarn binary and collects what it printed.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Quarn::E2E {

struct Result {
    int status = -1;
    std::string out, err;
};

inline std::string tempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("quarn-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// Runs `binary args` (args are shell words the test controls) with a fresh data folder unless given.
inline Result run(const std::string& binary, const std::string& args) {
    static int n = 0;
    std::string out = tempPath("out" + std::to_string(++n)), err = tempPath("err" + std::to_string(n));
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    int rc = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

inline Result quarn(const std::string& args) { return run(QUARN_BINARY, args); }

} // namespace Quarn::E2E
