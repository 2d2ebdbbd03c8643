// Every data file the game ships reads without error: templates, pictures, sounds,
// animation controllers and scenes, including those no scene uses yet.
#include "platform/Asset.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Picture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Quarn {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Engine::Files::assetDir() + "/" + folder))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    return out;
}

TEST(AssetFiles, EveryShippedFileReads) {
    Quarn::Test::TestWorld world;
    struct Kind {
        const char* folder;
        void (*read)(const std::string&);
    } kinds[] = {
        {"pictures", [](const std::string& n) { Engine::Pictures::get(n); }},
        {"sounds", [](const std::string& n) { EXPECT_NE(Engine::Audio::clip(n), nullptr) << n; }},
        {"animations", [](const std::string& n) { Engine::AnimatorControllers::get(n); }},
        {"templates", [](const std::string& n) { Engine::Templates::get(n); }},
        {"powerups", [](const std::string& n) { EXPECT_NE(Engine::Assets::find(n), nullptr) << n; }},
    };
    for (const Kind& k : kinds) {
        const auto names = namesIn(k.folder);
        EXPECT_FALSE(names.empty()) << k.folder;
        for (const std::string& n : names) {
            try {
                k.read(n);
            } catch (const Engine::DataError& e) {
                ADD_FAILURE() << k.folder << "/" << n << ": " << e.what();
            }
        }
    }
    for (const std::string& n : namesIn("scenes")) {
        try {
            world.engine.loadSceneNow(n);
        } catch (const Engine::DataError& e) {
            ADD_FAILURE() << "scenes/" << n << ": " << e.what();
        }
    }
}

} // namespace
} // namespace Quarn
