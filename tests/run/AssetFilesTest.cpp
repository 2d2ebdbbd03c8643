// Every data file the game ships reads without error: templates, pictures, sounds,
// animation controllers and scenes, including those no scene uses yet.
#include "platform/Asset.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Picture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Quarn {
namespace {

// The names of a folder's files as the game names them: a level's own files sit in a folder of
// their own ("Desert/Forklift"), what several scenes share in Common ("Common/DistanceHud"). The
// sound folder's instrument presets are not sounds.
std::vector<std::string> namesIn(const std::string& folder, const char* extension = ".json") {
    std::vector<std::string> out;
    const std::filesystem::path root = Engine::Files::assetDir() + "/" + folder;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != extension) continue;
        std::filesystem::path rel = e.path().lexically_relative(root);
        if (folder == "sounds" && *rel.begin() == "presets") continue;
        out.push_back(rel.replace_extension().generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(AssetFiles, EveryShippedFileReads) {
    Quarn::Test::TestWorld world;
    struct Kind {
        const char* folder;
        const char* extension;
        void (*read)(const std::string&);
    } kinds[] = {
        {"pictures", ".svg", [](const std::string& n) { Engine::Pictures::get(n); }},
        {"sounds", ".json", [](const std::string& n) { EXPECT_NE(Engine::Audio::clip(n), nullptr) << n; }},
        {"animations", ".json", [](const std::string& n) { Engine::AnimatorControllers::get(n); }},
        {"templates", ".json", [](const std::string& n) { Engine::Templates::get(n); }},
        {"powerups", ".json", [](const std::string& n) { EXPECT_NE(Engine::Assets::find(n), nullptr) << n; }},
    };
    for (const Kind& k : kinds) {
        const auto names = namesIn(k.folder, k.extension);
        EXPECT_FALSE(names.empty()) << k.folder;
        for (const std::string& n : names) {
            try {
                k.read(n);
            } catch (const Engine::DataError& e) {
                ADD_FAILURE() << k.folder << "/" << n << ": " << e.what();
            }
        }
    }
    // The feedback effects: each reads, and each sound it names is a shipped sound.
    try {
        Engine::Effects::reset();
        ASSERT_NE(Engine::Effects::find("shotSpark"), nullptr);
        const Engine::Data doc = Engine::Data::loadJsonFile(Engine::Files::assetDir() + "/effects.json");
        for (const auto& [name, d] : doc.members()) {
            const Engine::EffectDef* e = Engine::Effects::find(name);
            ASSERT_NE(e, nullptr) << name;
            if (!e->sound.empty()) {
                EXPECT_NE(Engine::Audio::clip(e->sound), nullptr) << name;
            }
        }
    } catch (const Engine::DataError& e) {
        ADD_FAILURE() << "effects.json: " << e.what();
    }
    for (const std::string& n : namesIn("scenes")) {
        try {
            world.engine.loadSceneNow(n);
        } catch (const Engine::DataError& e) {
            ADD_FAILURE() << "scenes/" << n << ": " << e.what();
        }
    }
}

TEST(AssetFiles, EveryShippedPictureIsAnSvgThatDrawsAsWritten) {
    // Shape descriptions left in JSON are converted with scripts/pictures_to_svg.py.
    EXPECT_EQ(namesIn("pictures", ".json"), std::vector<std::string>{}) << "pictures not yet converted to SVG";
    const auto names = namesIn("pictures", ".svg");
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        const std::string file = Engine::Files::assetDir() + "/pictures/" + n + ".svg";
        std::string text, error;
        ASSERT_TRUE(Engine::Files::readText(file, text, error)) << error;
        try {
            // Its frame gives a size and a pivot; it draws; its gradients draw as gradients
            // and it stays within its canvas.
            const Engine::PictureDef def = Engine::PictureDef::readSvg(text, n, n + ".svg");
            EXPECT_GT(def.size.x, 0) << n;
            EXPECT_GT(def.size.y, 0) << n;
            const Engine::PictureImage img = Engine::rasteriseAt(def, 16, 16);
            bool painted = false;
            for (std::size_t i = 3; i < img.rgba.size() && !painted; i += 4) painted = img.rgba[i] > 0;
            EXPECT_TRUE(painted) << n << " draws nothing";
            for (const std::string& p : def.problems()) ADD_FAILURE() << p;
        } catch (const Engine::DataError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(AssetFiles, FoliageIsDrawnBeneathWhatThePlayerMustSee) {
    // Bushes, ferns, flowers and mushrooms at the play's depth never cover the runner, an enemy,
    // a shot or a pickup: each of those has a body and is drawn above the ground (order 0, which
    // foliage stands on), and above every foliage sprite.
    Quarn::Test::TestWorld world;
    int highestFoliage = -1000000, lowestBodied = 1000000;
    std::string foliage, bodied;
    auto walk = [&](auto&& self, const Engine::Data& o, bool bodyAbove, const std::string& file) -> void {
        bool body = bodyAbove;
        if (const Engine::Data* cs = o.find("components"))
            for (std::size_t i = 0; i < cs->size(); ++i)
                if (const Engine::Data* t = (*cs)[i].find("type"); t && t->asString() == "Rigidbody2D") body = true;
        if (const Engine::Data* cs = o.find("components"))
            for (std::size_t i = 0; i < cs->size(); ++i) {
                const Engine::Data& c = (*cs)[i];
                const Engine::Data* t = c.find("type");
                const Engine::Data* pic = c.find("picture");
                if (!t || t->asString() != "SpriteRenderer" || !pic) continue;
                const int order = c.find("order") ? static_cast<int>(c.find("order")->asInt()) : 0;
                const std::string& name = pic->asString();
                const bool isFoliage = (name.rfind("Jungle", 0) == 0 && (name.find("Bush") != std::string::npos ||
                                                                        name.find("Fern") != std::string::npos ||
                                                                        name.find("Flowers") != std::string::npos ||
                                                                        name.find("Mushrooms") != std::string::npos)) ||
                                       name.rfind("Desert/DuneGrass", 0) == 0 ||
                                       (name.rfind("Ocean/", 0) == 0 && (name.find("Seaweed") != std::string::npos ||
                                                                         name.find("Shells") != std::string::npos ||
                                                                         name.find("Starfish") != std::string::npos));
                if (isFoliage && order > highestFoliage) highestFoliage = order, foliage = file + " " + name;
                if (body && !isFoliage && order > 0 && order < lowestBodied) lowestBodied = order, bodied = file + " " + name;
            }
        if (const Engine::Data* ch = o.find("children"))
            for (std::size_t i = 0; i < ch->size(); ++i) self(self, (*ch)[i], body, file);
    };
    for (const std::string& n : namesIn("templates"))
        walk(walk, Engine::Data::loadJsonFile(Engine::Files::assetDir() + "/templates/" + n + ".json"), false, n);
    ASSERT_NE(lowestBodied, 1000000);
    EXPECT_LT(highestFoliage, lowestBodied) << foliage << " is drawn over " << bodied;
}

} // namespace
} // namespace Quarn
