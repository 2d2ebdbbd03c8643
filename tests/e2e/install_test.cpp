// An installed copy: `cmake --install` into a temporary prefix that is then moved, with
// every file in its place, the desktop entry and the metainfo passing their validators,
// and the game running from the moved prefix on the data installed there (an installed
// binary never reads the checkout it was built from).
#include "Run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <vector>

using namespace Quarn::E2E;
namespace fs = std::filesystem;

namespace {

const std::string kId = QUARN_APP_ID;

/// Runs a shell command the test controls; its exit status, with what it printed in `out`.
int shell(const std::string& cmd, std::string& out) {
    const std::string file = tempPath("shell-out");
    const int rc = std::system((cmd + " >'" + file + "' 2>&1 </dev/null").c_str());
    out = readFile(file);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool haveTool(const std::string& name) {
    std::string out;
    return shell("command -v " + name, out) == 0;
}

class Installed : public ::testing::Test {
protected:
    /// Installs once for all the cases, then moves the prefix: nothing may point into the
    /// place the install went to.
    static void SetUpTestSuite() {
        const fs::path first = tempPath("install-prefix");
        moved_ = tempPath("moved-prefix");
        fs::remove_all(first);
        fs::remove_all(moved_);
        std::string out;
        installed_ = shell("'" QUARN_CMAKE "' --install '" QUARN_BUILD_TREE "' --prefix '" + first.string() + "'", out) == 0;
        installLog_ = out;
        if (installed_) fs::rename(first, moved_);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        for (const char* d : {"install-prefix", "moved-prefix", "lonely"}) fs::remove_all(tempPath(d), ec);
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }
    static fs::path at(const std::string& relative) { return moved_ / relative; }

    static inline fs::path moved_;
    static inline bool installed_ = false;
    static inline std::string installLog_;
};

/// The width and height a PNG file's header gives, or {0, 0}.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
    const std::string b = readFile(file.string());
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(Installed, PutsEachFileInItsPlace) {
    for (const std::string& f : std::vector<std::string>{"bin/quarn", "bin/quarn-save", "share/quarn/build.json", "share/quarn/icon.json",
                                "share/quarn/scenes/Level_Select.json", "share/applications/" + kId + ".desktop",
                                "share/metainfo/" + kId + ".metainfo.xml", "share/man/man6/quarn.6.gz", "share/man/man1/quarn-save.1.gz"})
        EXPECT_TRUE(fs::is_regular_file(at(f))) << f;
    for (const char* exe : {"bin/quarn", "bin/quarn-save"})
        EXPECT_NE(fs::status(at(exe)).permissions() & fs::perms::owner_exec, fs::perms::none) << exe;
    for (const char* man : {"share/man/man6/quarn.6.gz", "share/man/man1/quarn-save.1.gz"})
        EXPECT_EQ(readFile(at(man).string()).substr(0, 2), "\x1f\x8b") << man << " is not compressed";
    // The icon at the sizes desktops use, each drawn at its own size.
    for (std::uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u, 512u}) {
        const std::string s = std::to_string(size);
        const fs::path icon = at("share/icons/hicolor/" + s + "x" + s + "/apps/" + kId + ".png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
}

TEST_F(Installed, TheDesktopEntryAndTheMetainfoPassTheirValidators) {
    ASSERT_TRUE(haveTool("desktop-file-validate")) << "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)";
    ASSERT_TRUE(haveTool("appstreamcli")) << "appstreamcli is missing (scripts/setup.sh installs appstream)";
    std::string out;
    EXPECT_EQ(shell("desktop-file-validate '" + at("share/applications/" + kId + ".desktop").string() + "'", out), 0) << out;
    EXPECT_EQ(shell("appstreamcli validate --no-net '" + at("share/metainfo/" + kId + ".metainfo.xml").string() + "'", out), 0) << out;

    const std::string entry = readFile(at("share/applications/" + kId + ".desktop").string());
    for (const std::string& line : std::vector<std::string>{"Exec=quarn", "Icon=" + kId, "Categories=Game;ActionGame;", "StartupWMClass=" + kId})
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
}

TEST_F(Installed, TheVersionIsTheMetainfosLatestRelease) {
    const std::string meta = readFile(at("share/metainfo/" + kId + ".metainfo.xml").string());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(meta, m, std::regex("<release version=\"([^\"]+)\""))) << "no release notes";
    EXPECT_EQ(m[1].str(), QUARN_VERSION) << "the newest release of the metainfo comes first";
    EXPECT_NE(meta.find("<screenshot type=\"default\">"), std::string::npos);

    Result game = run(at("bin/quarn").string(), "--version");
    EXPECT_EQ(game.status, 0);
    EXPECT_EQ(game.out, "quarn " QUARN_VERSION "\n");
    Result save = run(at("bin/quarn-save").string(), "--version");
    EXPECT_EQ(save.status, 0);
    EXPECT_EQ(save.out, "quarn-save " QUARN_VERSION "\n");
}

TEST_F(Installed, RunsFromTheMovedPrefixOnTheDataInstalledThere) {
    const std::string data = tempPath("installed-data");
    fs::remove_all(data);
    Result r = run(at("bin/quarn").string(), "--headless --seconds 3 --summary --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"scene\":\"Tutorial\""), std::string::npos) << "a new player starts in the tutorial: " << r.out;

    // The build list it reads is the installed one: changed there, the run changes.
    const fs::path list = at("share/quarn/build.json");
    const std::string kept = readFile(list.string());
    std::ofstream(list) << R"({"scenes": ["EngineTest"]})";
    Result changed = run(at("bin/quarn").string(), "--headless --seconds 1 --summary --data-dir '" + data + "'");
    std::ofstream(list) << kept;
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_NE(changed.out.find("\"scene\":\"EngineTest\""), std::string::npos) << changed.out;
}

TEST_F(Installed, ABinaryWithoutItsDataSaysWhereItLookedAndExits2) {
    // The binary alone, away from both its installed data and the build tree.
    const fs::path lonely = tempPath("lonely/bin/quarn");
    fs::create_directories(lonely.parent_path());
    fs::copy_file(at("bin/quarn"), lonely, fs::copy_options::overwrite_existing);
    Result r = run(lonely.string(), "--headless --seconds 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot find the game's data: no build.json in " + (lonely.parent_path().parent_path() / "share/quarn").string()),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--assets DIR"), std::string::npos) << r.err;
    // Given the folder, it plays.
    Result given = run(lonely.string(), "--headless --seconds 1 --assets '" + at("share/quarn").string() + "' --data-dir '" +
                                            tempPath("lonely-data") + "'");
    EXPECT_EQ(given.status, 0) << given.err;
}

} // namespace
