// libFuzzer targets for the JSON reader and the readers built on it. One source, three shapes
// (chosen when it is built): QUARN_FUZZ_SCENE reads the input as a scene and as a template,
// QUARN_FUZZ_SETTINGS as settings.json, QUARN_FUZZ_ACHIEVEMENTS as achievements.json.
// Any input must end in values or in a one-line data error; what the settings and the
// achievements readers accept must read back the same after it is written.
#include "app/GameRegistry.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "platform/physics/Physics.h"
#include "platform/services/LocalGameServices.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
using namespace Quarn::Engine;

void oneLine(const std::string& s) {
    if (s.empty() || s.find_first_of("\r\n") != std::string::npos) std::abort();
}

const std::string& dataDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/quarn-fuzz-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        if (!d) std::abort();
        Files::setDataDir(d);
        Log::setEcho(false);
        return std::string(d);
    }();
    return dir;
}

#if defined(QUARN_FUZZ_SETTINGS) || defined(QUARN_FUZZ_ACHIEVEMENTS)
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// Removes the kept copies of bad files, so that the folder does not fill up.
void clearCopies() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dataDir(), ec))
        if (e.path().filename().string().find(".bad-") != std::string::npos) std::filesystem::remove(e.path(), ec);
}
#endif
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    dataDir();
    // The reader itself: a tree, or a one-line error naming the file.
    try {
        (void)Data::parseJson(text, "fuzz.json");
    } catch (const DataError& e) {
        oneLine(e.what());
        if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) std::abort();
    }
#if defined(QUARN_FUZZ_SCENE)
    static bool registered = [] {
        Quarn::registerAllComponents();
        return true;
    }();
    (void)registered;
    static Runtime* engine = [] {
        auto* e = new Runtime(); // lives as long as the process
        e->loadBuildList();
        return e;
    }();
    try {
        engine->loadSceneFromData("Fuzz", Data::parseJson(text, "Fuzz.json"), "Fuzz.json");
    } catch (const DataError& e) {
        oneLine(e.what());
    }
    try {
        // Read into a template of its own (a defined one would be kept for the process's life).
        Template t;
        SceneBuilder::buildTemplate(t, Data::parseJson(text, "FuzzTemplate.json"), "FuzzTemplate.json");
    } catch (const DataError& e) {
        oneLine(e.what());
    }
#elif defined(QUARN_FUZZ_SETTINGS)
    const std::string path = dataDir() + "/settings.json";
    writeFile(path, data, size);
    Settings::reload();
    // Read whatever keys the file has (through the same reader), then write and read back.
    std::vector<std::string> keys;
    try {
        const Data d = Data::parseJson(text, "settings.json");
        if (d.isObject())
            for (auto& [k, v] : d.members()) keys.push_back(k);
    } catch (const DataError&) {
    }
    std::vector<std::pair<float, int>> before;
    for (auto& k : keys) before.emplace_back(Settings::getFloat(k, -7.0f), Settings::getInt(k, -7));
    if (!Settings::flush()) std::abort();
    Settings::reload();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float f = Settings::getFloat(keys[i], -7.0f);
        const int n = Settings::getInt(keys[i], -7);
        if (!(f == before[i].first) || n != before[i].second) std::abort();
    }
    clearCopies();
#elif defined(QUARN_FUZZ_ACHIEVEMENTS)
    auto& client = LocalGameServices::instance();
    writeFile(LocalGameServices::progressFile(), data, size);
    client.restart();
    auto snapshot = [&] {
        std::vector<long long> v;
        for (auto& a : client.achievements()) {
            const auto st = client.achievement(a.id);
            v.push_back(st.steps);
            v.push_back(st.unlocked);
        }
        for (auto& b : client.leaderboards()) v.push_back(client.bestScore(b.id).value_or(-1));
        return v;
    };
    const auto first = snapshot();
    client.flush();
    client.restart();
    if (snapshot() != first) std::abort();
    clearCopies();
#endif
    return 0;
}
