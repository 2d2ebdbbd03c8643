// SVG pictures: the frame that gives size and pivot, drawing at any size and any part,
// the checks a picture gets when read, drawing large pictures in tiles, letting go of
// what a scene no longer shows, and the converter from shape descriptions.
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Offscreen.h"
#include "platform/gfx/Picture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

Color at(const PictureImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool near(Color a, Color b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}

// 2 x 1 units, the pivot at the middle of the bottom edge; red left half, a vertical
// black-to-white gradient right half, a blue disc at the top right.
const char* kTwoByOne = R"X(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-100 -100 200 100">
  <defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="-100" x2="0" y2="0">
    <stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#ffffff"/></linearGradient></defs>
  <rect x="-100" y="-100" width="100" height="100" fill="#ff0000"/>
  <rect x="0" y="-100" width="100" height="100" fill="url(#g)"/>
  <circle cx="75" cy="-75" r="20" fill="#0000ff"/>
</svg>)X";

TEST(SvgPictures, TheViewBoxGivesSizeAndPivotAndTheDrawingFillsAnySize) {
    const PictureDef def = PictureDef::readSvg(kTwoByOne, "two", "two.svg");
    EXPECT_FLOAT_EQ(def.size.x, 2.0f);
    EXPECT_FLOAT_EQ(def.size.y, 1.0f);
    EXPECT_FLOAT_EQ(def.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(def.pivot.y, 0.0f);
    EXPECT_TRUE(def.problems().empty());

    for (auto [w, h] : {std::pair{200, 100}, {37, 61}}) {
        // Stretched to exactly the pixels asked for.
        const PictureImage img = rasteriseAt(def, w, h);
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        EXPECT_TRUE(near(at(img, w / 4, h / 2), {1, 0, 0, 1})) << w;
        EXPECT_LT(at(img, w * 5 / 8, 1).r, 0.1f) << "the gradient's top, " << w;
        EXPECT_GT(at(img, w * 5 / 8, h - 2).r, 0.9f) << "its bottom, " << w;
    }
    const PictureImage big = rasteriseAt(def, 200, 100);
    EXPECT_TRUE(near(at(big, 175, 25), {0, 0, 1, 1})) << "the disc";
    EXPECT_GT(at(big, 175, 5).a, 0.0f) << "smooth edge or gradient, not clear";

    // A part drawn alone is the same as that part of the whole.
    const PictureImage part = rasterisePart(def, 200, 100, 150, 10, 50, 40);
    ASSERT_EQ(part.width, 50);
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 50; x += 3) EXPECT_TRUE(near(at(part, x, y), at(big, 150 + x, 10 + y), 0.02f)) << x << "," << y;
}

TEST(SvgPictures, BadDocumentsFailWithFileAndLine) {
    struct Case {
        const char* svg;
        const char* message;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect/></svg>", "p.svg:1: <svg> needs a viewBox"},
        {"<html viewBox=\"0 0 1 1\"/>", "p.svg:1: expected an <svg> document"},
        {"<svg viewBox=\"0 0 100\"/>", "p.svg:1: viewBox \"0 0 100\": expected four numbers"},
        {"<svg viewBox=\"0 0 -5 10\"/>", "p.svg:1: viewBox \"0 0 -5 10\": expected a width and height above 0"},
        {"<svg viewBox=\"0 0 10 10\">\n\n<rect x=\"1\" y=\"2", "p.svg:3: attribute y of <rect>: unclosed value"},
        {"<svg viewBox=\"0 0 10 10\"><!-- never closed", "p.svg:1: unclosed comment"},
        {"", "p.svg:1: expected an <svg> document"},
        // Broken tags, each named at the line where it breaks (lines counted across comments
        // and attributes written over several lines).
        {"<svg viewBox=\"0 0 10 10\">\n<rect\n x=\"1\"\n\n y=2/></svg>", "p.svg:5: attribute y of <rect>: expected a quoted value"},
        {"<svg viewBox=\"0 0 10 10\">\n<!-- a\ncomment -->\n<rect x=\"1\" @/></svg>", "p.svg:4: unexpected '@' in <rect>"},
        {"<svg viewBox=\"0 0 10 10\">\n< rect/></svg>", "p.svg:2: expected an element name after '<'"},
        {"<svg viewBox=\"0 0 10 10\">\n\n<rect x=\"1\"", "p.svg:3: unclosed tag <rect"},
        {"<svg viewBox=\"0 0 10 10\">\n<![CDATA[ x", "p.svg:2: unclosed CDATA section"},
        {"<?xml version=\"1.0\"\n<svg viewBox=\"0 0 10 10\"/>", "p.svg:1: unclosed processing instruction"},
        {"<!DOCTYPE svg [\n<!ENTITY a \"b\">\n<svg viewBox=\"0 0 10 10\"/>", "p.svg:1: unclosed declaration"},
        // Broken markup after a root that reads is still told; a root that does not read is told first.
        {"<svg viewBox=\"0 0 10 10\">\n<rect/>\n<circle r=\"1\" cx=\"2/></svg>", "p.svg:3: attribute cx of <circle>: unclosed value"},
        {"<svg viewBox=\"0 0 100\">\n<rect x=1/></svg>", "p.svg:1: viewBox \"0 0 100\": expected four numbers"},
        {"</g>\n<g viewBox=\"0 0 10 10\"/>", "p.svg:2: expected an <svg> document, not <g>"},
        {"<svg viewBox=\"0 0 10 10\" data-detail=\".5x\"/>", "p.svg:1: data-detail \".5x\": expected a share of the shown size from 0.05 to 1"},
    };
    for (const Case& c : cases) {
        try {
            PictureDef::readSvg(c.svg, "p", "p.svg");
            ADD_FAILURE() << "read: " << c.svg;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SvgPictures, ProblemsNameTheShapeThatLeavesAndGradientsThatDrawFlat) {
    const PictureDef out = PictureDef::readSvg(R"X(<svg viewBox="0 0 100 100">
<circle cx="50" cy="50" r="20" fill="#fff"/>
<defs><circle id="unused" cx="500" cy="50" r="20" fill="#fff"/></defs>
<rect id="wide" x="60" y="40" width="60" height="10" fill="#fff"/>
<circle cx="50" cy="-5" r="12" fill="#fff"/>
</svg>)X",
                                               "out", "out.svg");
    const auto problems = out.problems();
    ASSERT_EQ(problems.size(), 2u) << (problems.empty() ? "" : problems[0]);
    EXPECT_NE(problems[0].find("out.svg:4: <rect id=\"wide\"> leaves its canvas (0.2"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("beyond the right"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("out.svg:5: <circle> leaves its canvas"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("beyond the top"), std::string::npos) << problems[1];

    // Moved by transforms, on the shape and on the groups around it: still told, and only then.
    const PictureDef moved = PictureDef::readSvg(R"X(<svg viewBox="0 0 100 100">
<g transform="translate(50 50)"><rect x="-10" y="-10" width="20" height="20" transform="rotate(45)" fill="#fff"/>
<g transform="scale(2) translate(25 0)"><circle cx="0" cy="0" r="6" fill="#fff" stroke="#000" stroke-width="2"/></g></g>
<path d="M10,10 c10,0 20,10 10,20 l-5,5 z" fill="#fff" transform="rotate(-90 50 50)"/>
<g transform="translate(80 0)"><path d="M10,10 L30,10 L30,30 Z" fill="#fff"/></g>
</svg>)X",
                                                 "moved", "moved.svg");
    const auto movedOut = moved.problems();
    ASSERT_EQ(movedOut.size(), 2u) << (movedOut.empty() ? "" : movedOut[0]);
    EXPECT_NE(movedOut[0].find("moved.svg:3: <circle> leaves its canvas"), std::string::npos) << movedOut[0];
    EXPECT_NE(movedOut[0].find("beyond the right"), std::string::npos) << movedOut[0];
    EXPECT_NE(movedOut[1].find("moved.svg:5: <path> leaves its canvas"), std::string::npos) << movedOut[1];

    const PictureDef paints = PictureDef::readSvg(R"X(<svg viewBox="0 0 100 100"><defs>
<linearGradient id="bare" x2="0" y2="1"><stop offset="0" stop-color="#000"/></linearGradient>
<linearGradient id="percent" x2="0%" y2="100%"><stop offset="0" stop-color="#000"/></linearGradient>
<radialGradient id="user" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="40"><stop offset="0" stop-color="#000"/></radialGradient></defs>
<rect width="10" height="10" fill="url(#percent)"/><rect width="10" height="10" style="fill:url(#user)"/>
<rect width="10" height="10" fill="url(#missing)"/>
</svg>)X",
                                                  "paint", "paint.svg");
    const auto pp = paints.problems();
    ASSERT_EQ(pp.size(), 3u);
    EXPECT_NE(pp[0].find("paint.svg:2: <linearGradient id=\"bare\"> x2=\"0\" is a bare fraction"), std::string::npos) << pp[0];
    EXPECT_NE(pp[1].find("y2=\"1\""), std::string::npos) << pp[1];
    EXPECT_NE(pp[2].find("paint.svg:6: paints with url(#missing)"), std::string::npos) << pp[2];
}

// What the checks say of one element on a canvas of 100 x 100 user units, its markup on line 2.
std::vector<std::string> problemsOf(const std::string& element) {
    return PictureDef::readSvg("<svg viewBox=\"0 0 100 100\">\n" + element + "\n</svg>", "n", "n.svg").problems();
}

/// The element is told as `told` says (one line), or not at all (nullptr).
void expectTold(const std::string& element, const char* told) {
    const auto problems = problemsOf(element);
    if (!told) {
        EXPECT_TRUE(problems.empty()) << element << ": " << problems[0];
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << element;
    EXPECT_EQ(problems[0], told);
}

TEST(SvgPictures, NumbersReadBitForBitAsStrtofReadsThem) {
    auto same = [](const std::string& s) {
        std::size_t taken = 0;
        const float got = Svg::readNumber(s, taken);
        char* end = nullptr;
        const float want = std::strtof(s.c_str(), &end);
        const std::size_t wantTaken = static_cast<std::size_t>(end - s.c_str());
        if (taken != wantTaken) return ::testing::AssertionFailure() << "\"" << s << "\": took " << taken << ", strtof " << wantTaken;
        if (taken && std::memcmp(&got, &want, sizeof got) != 0)
            return ::testing::AssertionFailure() << "\"" << s << "\": " << std::hexfloat << got << ", strtof " << want;
        return ::testing::AssertionSuccess();
    };
    // Every form a number takes, where it stops, and what is no number.
    for (const char* s : {"1e-3", ".5", "-.5e2", "+3", "1-2.5.3", "-2.5.3", ".3", "5.", "-0", "0.1", "3.14159265", "1E10", "2E+2", "7e0",
                          "1e", "1e+", "1e-", "e5", "+.e5", ".", "-", "+", "", "  \t\n\v\f\r42", " -", "16777216", "16777217", "16777219",
                          "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001", "1e-40", "1e-50", "1e40",
                          "3.4028235e38", "3.4028236e38", "00000000000000000000012.5", "1.5e0000000000000000000000002", "99999999e-10",
                          "0x1p3", "0X1.8", "0x", "0xg", "inf", "-Infinity", "nan", "NaN(123)", "1,2", "9 8", "12px", "50%", "4.5.6e7"})
        EXPECT_TRUE(same(s));
    // And every number of every picture shipped, read from wherever one may begin.
    const std::string dir = Files::assetDir() + "/pictures";
    std::size_t numbers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".svg") continue;
        std::string text, error;
        ASSERT_TRUE(Files::readText(entry.path().string(), text, error)) << error;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool starts = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
            const bool after = i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
            if (!starts || (after && c != '-' && c != '.')) continue;
            const std::size_t end = std::min(text.size(), text.find_first_of("\"' ,", i + 1));
            ASSERT_TRUE(same(text.substr(i, end - i))) << entry.path();
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 10000u) << "the shipped pictures were read";
}

TEST(SvgPictures, TheChecksReadNumbersInEveryFormTheyAreWritten) {
    // The frame: commas or spaces between its numbers, each in any form.
    const PictureDef def = PictureDef::readSvg(R"X(<svg viewBox="-5e1,-.5e2 1E2  +100" data-detail=".5"><rect width="1"/></svg>)X", "f", "f.svg");
    EXPECT_EQ(def.frame.minX, -50.0f);
    EXPECT_EQ(def.frame.minY, -50.0f);
    EXPECT_EQ(def.frame.width, 100.0f);
    EXPECT_EQ(def.frame.height, 100.0f);
    EXPECT_EQ(def.frame.detail, 0.5f);
    // Shapes placed by numbers in unusual forms: where each is read wrongly (an exponent dropped,
    // a sign refused, numbers run together split elsewhere) the shape would seem to stay inside.
    struct Case {
        const char* element;
        const char* told; ///< what the line says; nullptr: nothing told
    } cases[] = {
        {R"X(<path d="M10,10 L1e-3,50 L.5,60 Z"/>)X", nullptr},
        {R"X(<path d="M50,50 L.5e3,50 L50,60 Z"/>)X", "n.svg:2: <path> leaves its canvas (a unit or more beyond the right)"},
        {R"X(<path d="M50,50 L-.5e2,50 L50,60 Z"/>)X", "n.svg:2: <path> leaves its canvas (0.51 units beyond the left)"},
        {R"X(<path d="M50,50 L2E+2,50 L50,60 Z"/>)X", "n.svg:2: <path> leaves its canvas (0.99 units beyond the right)"},
        {R"X(<circle cx="+9.5e1" cy="50" r="20"/>)X", "n.svg:2: <circle> leaves its canvas (0.15 units beyond the right)"},
        {R"X(<circle cx="+3e1" cy="50" r="20"/>)X", nullptr},
        {R"X(<path d="M50,50 L1-20.5.3,50 Z"/>)X", "n.svg:2: <path> leaves its canvas (0.19 units beyond the top)"},
        {R"X(<path d="M50,50 l+30-5e1 z"/>)X", nullptr},
        {R"X(<path d="M10,10 L20,20" stroke="#000" transform="translate(+7e1 .5e1)"/>)X", nullptr},
        {R"X(<rect x="1e1" y="1e1" width="8e1" height="8E+1"/>)X", nullptr},
        // Attributes without values read as no number.
        {R"X(<path d fill="#000"/><rect x width="5" height="5"/><polygon points/><g transform/>)X", nullptr},
    };
    for (const Case& c : cases) expectTold(c.element, c.told);
}

TEST(SvgPictures, ShippedPicturesCutShortOrWithAByteChangedReadOrFailWithFileAndLine) {
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Files::assetDir() + "/pictures")) {
        if (entry.path().extension() != ".svg" || entry.file_size() > 8000) continue;
        std::string text, error;
        ASSERT_TRUE(Files::readText(entry.path().string(), text, error)) << error;
        pictures.emplace_back(entry.path().filename().string(), std::move(text));
    }
    std::sort(pictures.begin(), pictures.end());
    ASSERT_FALSE(pictures.empty());
    std::uint64_t r = 12345;
    auto next = [&](std::size_t n) {
        r = r * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((r >> 33) % n);
    };
    const std::string bytes = "<>/=\"' \n-.e0x,";
    int failed = 0, checked = 0;
    for (std::size_t k = 0; k < pictures.size(); k += 3) {
        for (int m = 0; m < 3; ++m) {
            std::string text = pictures[k].second;
            const std::size_t at = next(text.size());
            if (m == 0) text.resize(at);
            else if (m == 1) text.erase(at, 1);
            else text[at] = bytes[next(bytes.size())];
            try {
                const PictureDef def = PictureDef::readSvg(text, "m", "m.svg");
                if (m == 2 && ++checked % 4 == 0) def.problems(); // drawn too: slower
            } catch (const DataError& e) {
                ++failed;
                EXPECT_EQ(std::string(e.what()).rfind("m.svg:", 0), 0u) << e.what();
            }
        }
    }
    EXPECT_GT(failed, 0) << "some of them broke";
}

TEST(SvgPictures, CurvesAreJudgedByWhereTheyRunNotByTheirControlPoints) {
    struct Case {
        const char* d;
        const char* told; ///< what the line says; nullptr: nothing told
    } cases[] = {
        // Control points beyond the canvas, the curves themselves within it.
        {"M10,20 Q50,-10 90,20 Z", nullptr},
        {"M10,40 C30,-15 70,-15 90,40 Z", nullptr},
        {"M10,50 q20-80 40,0 t40,0 z", nullptr},
        // Curves that leave.
        {"M10,30 C30,-20 70,-20 90,30 Z", "n.svg:2: <path> leaves its canvas (0.07 units beyond the top)"},
        // A smooth curve's first control point is the last one mirrored: that one takes it out.
        {"M10,95 Q30,55 50,95 T90,95", "n.svg:2: <path> leaves its canvas (0.15 units beyond the bottom)"},
        {"M10,95 C20,95 40,50 50,95 S80,95 90,95", "n.svg:2: <path> leaves its canvas (0.15 units beyond the bottom)"},
    };
    for (const Case& c : cases) expectTold(std::string("<path d=\"") + c.d + "\"/>", c.told);
}

TEST(SvgPictures, AWarningIsToldOnceThoughThePictureIsReadAgain) {
    const std::string before = Files::assetDir();
    const std::string dir = (std::filesystem::temp_directory_path() / ("quarn-svg-again-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/pictures");
    std::ofstream(dir + "/pictures/svgtest_again.svg") << R"X(<svg viewBox="0 0 100 100"><defs>
<linearGradient id="one"><stop offset="0" stop-color="#123456"/></linearGradient></defs>
<rect width="100" height="100" fill="url(#one)" stroke="url(#none)"/>
<circle cx="95" cy="50" r="30" fill="#fff"/>
</svg>)X";
    Files::setAssetDir(dir);
    LogCapture log;
    const PictureDef first = Pictures::get("svgtest_again");
    const std::vector<std::string> told = log.lines();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "Picture warning: " + Files::displayPath(dir + "/pictures/svgtest_again.svg") +
                           ":4: <circle> leaves its canvas (0.27 units beyond the right)");
    EXPECT_NE(told[1].find("svgtest_again.svg:3: paints with url(#none)"), std::string::npos) << told[1];
    // Let go by a scene that does not show it, then read again: the same description, nothing told.
    Pictures::sceneBegins();
    EXPECT_GE(Pictures::letGoOfUnused(), 1);
    EXPECT_FALSE(Pictures::held("svgtest_again"));
    const PictureDef& again = Pictures::get("svgtest_again");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(again.svg, first.svg);
    EXPECT_NE(again.svg.find("<stop offset=\"0\" stop-color=\"#123456\"/></linearGradient>"), std::string::npos) << "the stop doubled";
    EXPECT_EQ(again.frame.rootEnd, first.frame.rootEnd);
    EXPECT_EQ(again.size.x, first.size.x);
    Files::setAssetDir(before);
    std::filesystem::remove_all(dir);
}

TEST(SvgPictures, AGradientOfOneStopPaintsItsColourAcrossTheShape) {
    // The rasteriser reads past the end of a gradient's single stop: garbage colours away
    // from the start, or a crash. Drawn, it is that stop's colour everywhere.
    for (const char* gradient : {R"X(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="100" y2="0">
<stop offset="0.2" stop-color="#3366cc"/></linearGradient>)X",
                                 R"X(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="100"><stop offset="0" stop-color="#3366cc"></stop>
</radialGradient>)X"}) {
        const std::string svg = std::string(R"X(<svg viewBox="0 0 100 50"><defs>)X") + gradient +
                                R"X(</defs>
<rect width="100" height="50" fill="url(#g)"/>
<rect width="10" height="10" fill="url(#gone)"/></svg>)X";
        const PictureDef def = PictureDef::readSvg(svg, "one", "one.svg");
        const PictureImage img = rasteriseAt(def, 100, 50);
        for (int x = 15; x < 100; x += 7) EXPECT_TRUE(near(at(img, x, 25), {0.2f, 0.4f, 0.8f, 1})) << gradient << " x " << x;
        // Lines named in messages stay the file's own.
        const auto problems = def.problems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("one.svg:4: paints with url(#gone)"), std::string::npos) << problems[0];
    }
}

TEST(SvgPictures, ALargePictureDrawnInTilesMatchesTheWholeAndMirrors) {
    // 12 x 6 units at 72 pixels a unit: 864 x 432 pixels, several tiles; fine stripes
    // that would show any tile put in the wrong place.
    std::string svg = R"X(<svg viewBox="-600 -600 1200 600">)X";
    for (int i = 0; i < 40; ++i) {
        char buf[160];
        std::snprintf(buf, sizeof buf, R"X(<rect x="%d" y="-600" width="15" height="600" fill="#%02x%02x40"/>)X", i * 30 - 600, (i * 6) & 255,
                      255 - ((i * 6) & 255));
        svg += buf;
    }
    svg += R"X(<circle cx="0" cy="-300" r="250" fill="#ffffff" fill-opacity="0.5"/></svg>)X";
    const PictureDef& def = Pictures::defineSvg("svgtest_stripes", svg, "stripes.svg");
    const PictureImage whole = rasteriseAt(def, 864, 432);

    Quarn::Test::TestWorld world;
    for (bool mirrored : {false, true}) {
        world.loadScene(std::string(R"({"settings": {"background": "#000000"}, "objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
            {"name": "S", "position": [0, -3, 0], "components": [{"type": "SpriteRenderer", "picture": "svgtest_stripes", "flipX": )") +
                        (mirrored ? "true" : "false") + "}]}]}");
        world.frame();
        Offscreen& off = world.gui.drawOffscreen();
        // The picture's pivot, the middle of its bottom edge, at world (0, -3): pixel (640, 576);
        // mirrored, it turns about it.
        int wrong = 0;
        for (int y = 150; y < 576; y += 7)
            for (int x = 208; x < 208 + 864; x += 5) {
                const int sx = mirrored ? 863 - (x - 208) : x - 208;
                // Over the black background.
                const Color c = at(whole, sx, y - 144);
                const Color want{c.r * c.a, c.g * c.a, c.b * c.a, 1};
                if (!near(off.pixel(x, y), want, 0.03f)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << (mirrored ? "mirrored" : "as drawn");
    }
}

TEST(SvgPictures, WhatASceneNoLongerShowsIsLetGo) {
    Pictures::defineSvg("svgtest_big", R"X(<svg viewBox="0 0 1000 600"><rect width="1000" height="600" fill="#208040"/>
        <circle cx="500" cy="300" r="280" fill="#f0e060"/></svg>)X",
                        "big.svg");
    Quarn::Test::TestWorld world;
    world.loadScene(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]},
        {"name": "Big", "components": [{"type": "SpriteRenderer", "picture": "svgtest_big"}]}]})");
    world.frame();
    Canvas* canvas = world.gui.drawOffscreen().canvas();
    ASSERT_NE(canvas, nullptr);
    const std::size_t shown = canvas->pictureBytes();
    EXPECT_GT(shown, 0u);
    // 10 x 6 units on a 1280 x 720 screen (72 pixels a unit) take at most the screen's pixels.
    EXPECT_LE(shown, std::size_t(1280) * 720 * 4);
    world.loadScene(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10]}]})");
    // The first frame of the next scene draws what it shows and lets the rest go.
    world.frame();
    world.gui.drawOffscreen();
    EXPECT_EQ(canvas->pictureBytes(), 0u);
    EXPECT_EQ(canvas->sizedCount(), 0u);
}

TEST(SvgPictures, TheConverterDrawsShapeDescriptionsAsTheyWere) {
    if (std::system("python3 -c 1 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::string dir = (std::filesystem::temp_directory_path() / ("quarn-svg-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    const char* json = R"({"size": [2, 1.5], "density": 40, "pivot": [0.25, 0.1], "shapes": [
        {"type": "rect", "center": [-0.3, 0], "size": [1, 1], "radius": 0.15, "rotation": 20, "fill": {"top": "#204060", "bottom": "#a0c0e0"},
         "outline": "#101010", "outlineWidth": 0.08},
        {"type": "polygon", "points": [[0.2, -0.6], [0.9, -0.6], [0.9, 0.5], [0.5, 0.1]], "fill": "#e07020", "outline": "#301000", "outlineWidth": 0.06},
        {"type": "ellipse", "center": [0.4, 0.5], "size": [0.6, 0.3], "fill": {"inner": "#ffffff", "outer": "#ffffff00"}},
        {"type": "circle", "center": [-0.7, 0.5], "radius": 0.2, "fill": "#40a040c0"},
        {"type": "line", "points": [[-0.9, -0.6], [0, -0.3], [0.8, -0.7]], "width": 0.07, "color": "#202020"}]})";
    {
        std::ofstream(dir + "/Fixture.json") << json;
    }
    const std::string script = std::string(QUARN_TEST_DIR) + "/../../scripts/pictures_to_svg.py";
    ASSERT_EQ(std::system(("python3 " + script + " --dir " + dir + " > /dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/Fixture.json")) << "converted once";
    std::string svg, error;
    ASSERT_TRUE(Files::readText(dir + "/Fixture.svg", svg, error)) << error;
    // Run again: nothing left to do, nothing changed.
    ASSERT_EQ(std::system(("python3 " + script + " --dir " + dir + " > /dev/null").c_str()), 0);
    std::string again;
    ASSERT_TRUE(Files::readText(dir + "/Fixture.svg", again, error));
    EXPECT_EQ(again, svg);
    std::filesystem::remove_all(dir);

    const PictureDef drawing = PictureDef::readSvg(svg, "f", "Fixture.svg");
    EXPECT_NEAR(drawing.size.x, 2.0f, 1e-4f);
    EXPECT_NEAR(drawing.size.y, 1.5f, 1e-4f);
    EXPECT_NEAR(drawing.pivot.x, 0.25f, 1e-4f);
    EXPECT_NEAR(drawing.pivot.y, 0.1f, 1e-4f);
    EXPECT_TRUE(drawing.problems().empty());
    // Drawn at 80 pixels a unit, each shape where the description put it (coordinates from
    // the picture's centre, y up): the polygon's fill, the translucent circle, a clear corner.
    const PictureImage b = rasteriseAt(drawing, 160, 120);
    auto px = [&](float x, float y) {
        const int ix = static_cast<int>((x + 1.0f) * 80), iy = static_cast<int>((0.75f - y) * 80);
        const std::uint8_t* p = &b.rgba[(static_cast<std::size_t>(iy) * 160 + static_cast<std::size_t>(ix)) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const auto poly = px(0.7f, -0.3f), disc = px(-0.7f, 0.5f), corner = px(-0.98f, 0.73f);
    EXPECT_NEAR(poly[0], 0xe0, 6);
    EXPECT_NEAR(poly[1], 0x70, 6);
    EXPECT_NEAR(poly[2], 0x20, 6);
    EXPECT_EQ(poly[3], 255);
    EXPECT_NEAR(disc[1], 0xa0, 8);
    EXPECT_NEAR(disc[3], 0xc0, 8);
    EXPECT_LT(corner[3], 8);
}

} // namespace
