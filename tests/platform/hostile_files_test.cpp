// Bad and hostile files: the JSON reader's bounds, what may be read at all, the settings
// file kept and written back as it stood, safe replacement of files, and event log lines
// that stay JSON whatever bytes they carry.
#include "platform/Data.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Quarn;
using namespace Quarn::Engine;
namespace fs = std::filesystem;

namespace {

// Writes all the openings and then all the closings. With the object pair the innermost key has no
// value, so that text is only good for cases where the depth limit strikes first.
std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += open;
    for (std::size_t i = 0; i < depth; ++i) s += close;
    return s;
}

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, so compare the result with text that is not empty.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// An empty message does not pass either: an error has to say something.
bool oneLine(const std::string& s) { return !s.empty() && s.find_first_of("\r\n") == std::string::npos; }

// --- the JSON reader -------------------------------------------------------------------

struct BadJson {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string text;
    // A piece of the message that must appear, not the whole of it.
    const char* says;
};

class JsonReader : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonReader, RefusesWithTheFileAndAReasonOnOneLine) {
    try {
        Data::parseJson(GetParam().text, "bad.json");
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        const std::string what = e.what();
        // rfind with position 0 can match only at the very start, so this checks that the message
        // opens with the file's name.
        EXPECT_EQ(what.rfind("bad.json: ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
        EXPECT_TRUE(oneLine(what)) << what;
    }
}

// Columns count from 1 and point at the offending character. In DeepAfterAString the brackets
// inside the string do not count. The outer list is level 1 and the inner lists start at column 9,
// so level 257 opens at column 264.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReader,
    ::testing::Values(
        BadJson{"HugeNumber", R"({"leaderboards":{"leaderboard_jungle":1e400}})", "line 1, column 39: number out of range (1e400)"},
        BadJson{"HugeNegative", "[1,\n -1e400]", "line 2, column 2: number out of range"},
        BadJson{"DeepLists", nested(50000), "nested deeper than 256 levels"},
        BadJson{"DeepObjects", nested(300, "{\"a\":", "}"), "nested deeper than 256 levels"},
        BadJson{"DeepAfterAString", "[\"[[[[\"," + nested(257) + "]", "line 1, column 264: nested deeper"},
        BadJson{"NotJson", "{not json", "not valid JSON: parse error at line 1, column 3"},
        BadJson{"Empty", "", "not valid JSON"},
        BadJson{"Trailing", "{} x", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit itself is still allowed; the refused cases above go beyond it.
TEST(JsonReaderLimits, NestingUpToTheLimitReads) {
    const Data d = Data::parseJson(nested(Data::kMaxDepth), "deep.json");
    EXPECT_TRUE(d.isArray());
}

TEST(JsonReaderLimits, WholeNumbersBeyondSixtyFourBitsAreNotTakenWrapped) {
    const Data d = Data::parseJson("[18446744073709551615, 9223372036854775807, -9223372036854775808, 1e300]", "n.json");
    // 18446744073709551615 is 2^64 - 1, whose bits read as a signed 64-bit number would give -1.
    // It must be held as a floating-point number instead.
    EXPECT_FALSE(d[0].isInt()) << "not -1";
    EXPECT_DOUBLE_EQ(d[0].asNumber(), 18446744073709551615.0);
    EXPECT_EQ(d[1].asInt(), INT64_MAX);
    // Both ends of the signed 64-bit range still fit and stay exact.
    EXPECT_EQ(d[2].asInt(), INT64_MIN);
    EXPECT_EQ(d[3].asInt(), INT64_MAX) << "a number too large for an integer saturates";
}

TEST(JsonReaderLimits, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
    // Small objects and large ones (read through an index) agree.
    for (int members : {3, 40}) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        // With three members the text holds k0, k1, k2 and then k1 again. The result has three
        // members, k1 is still second but now 100, and k2 is still last.
        text += "\"k1\": 100}";
        const Data d = Data::parseJson(text, "dup.json");
        ASSERT_EQ(d.size(), static_cast<std::size_t>(members)) << members;
        EXPECT_EQ(d.members()[1].first, "k1");
        EXPECT_EQ(d.members()[1].second.asInt(), 100);
        EXPECT_EQ(d.members().back().first, "k" + std::to_string(members - 1));
    }
}

TEST(DataErrors, ControlCharactersFromTheDataAreEscaped) {
    // DataError does the escaping itself, so code that throws it may quote names from the data as
    // they are and the message stays on one line.
    const DataError e(std::string("x.json: objects[0].na\nme\r\x01: unknown key"));
    EXPECT_EQ(std::string(e.what()), "x.json: objects[0].na\\nme\\r\\x01: unknown key");
}

// Inputs the fuzzer found that once gave a message over several lines; each reads as a scene
// and as a template to a scene, a template or a one-line error.
TEST(JsonRegressions, EachReadsOrFailsOnOneLine) {
    // One world takes all the files in turn, so a load that fails must leave it able to take the
    // next.
    Quarn::Test::TestWorld w;
    int files = 0;
    for (auto& e : fs::directory_iterator(std::string(QUARN_TEST_DIR) + "/json-regressions")) {
        ++files;
        const std::string text = readFile(e.path().string());
        SCOPED_TRACE(e.path().filename().string());
        // Only DataError is caught. Any other exception leaves the test body and fails it.
        try {
            w.loadScene(text, "Regression");
        } catch (const DataError& err) {
            EXPECT_TRUE(oneLine(err.what())) << err.what();
        }
        try {
            w.defineTemplate("Regression", text);
        } catch (const DataError& err) {
            EXPECT_TRUE(oneLine(err.what())) << err.what();
        }
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}

TEST(SceneValues, ANumberTooLargeForADoubleIsADataErrorNotAnAbort) {
    Quarn::Test::TestWorld w;
    try {
        // 1e400 is refused while the text is being parsed, so the message gives a line and column
        // and not the path of the field.
        w.loadScene(R"({"objects": [{"name": "LM", "components": [{"type": "LevelManager", "BossLocation": 1e400}]}]})", "Big");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Big.json: line 1, column"), std::string::npos) << e.what();
    }
}

TEST(SceneValues, IntegersThatDoNotFitTheirFieldAreDataErrors) {
    Quarn::Test::TestWorld w;
    // 2147483648 and -2147483649 lie one step outside a 32-bit integer, the first value does not
    // fit 64 signed bits, and 1e12 is a whole number in floating-point form. These parse as JSON,
    // so the error comes from the field and gives its path.
    for (const char* v : {"18446744073709551615", "2147483648", "-2147483649", "1e12"}) {
        SCOPED_TRACE(v);
        try {
            w.loadScene(std::string(R"({"objects": [{"name": "T", "components": [{"type": "MainThread", "activeIndex": )") + v + "}]}]}",
                        "Ints");
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("Ints.json: objects[0].components[0].activeIndex: integer out of range"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(SceneValues, TemplatesNestedTooDeepAreRefused) {
    Quarn::Test::TestWorld w;
    std::string t = R"({"name": "r")";
    // Every child adds a list and an object, which makes 40001 levels of JSON with the root. The
    // refusal must be an ordinary DataError, not an exhausted stack.
    for (int i = 0; i < 20000; ++i) t += R"(, "children": [{"name": "c")";
    for (int i = 0; i < 20000; ++i) t += "}]";
    t += "}";
    EXPECT_THROW(w.defineTemplate("DeepTree", t), DataError);
}

// --- what may be read ------------------------------------------------------------------

class ReadLimits : public ::testing::Test {
protected:
    Quarn::Test::TempDir dir;
    std::string at(const std::string& name) const { return dir.path() + "/" + name; }
};

TEST_F(ReadLimits, OnlyRegularFilesOfTheirKindsSizeAreRead) {
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // pipe has to be refused without waiting.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    // These names are links to devices that never end. What counts is the thing behind the link,
    // and a size check alone would not help, since a device has no useful size.
    fs::create_symlink("/dev/zero", at("zero"));
    fs::create_symlink("/dev/urandom", at("random"));
    fs::create_directories(at("folder"));
    // One byte over 1 MiB, while the next file is exactly 1 MiB: the limit itself is still
    // accepted.
    std::ofstream(at("big")) << std::string((1u << 20) + 1, ' ');
    std::ofstream(at("fits")) << std::string(1u << 20, ' ');
    struct Case {
        std::string file;
        const char* says; ///< nullptr: read
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : {Case{"pipe", "not a regular file"}, Case{"zero", "not a regular file"},
                          Case{"random", "not a regular file"}, Case{"folder", "not a regular file"},
                          Case{"missing", "cannot open"}, Case{"big", "too large for a settings file"}, Case{"fits", nullptr}}) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> bytes;
        std::string error;
        const bool read = Files::readAll(at(c.file), bytes, error, Files::kSettingsFile);
        // A case without a message is one that must be read.
        EXPECT_EQ(read, c.says == nullptr) << error;
        if (c.says) {
            EXPECT_NE(error.find(at(c.file) + ": " + c.says), std::string::npos) << error;
            EXPECT_TRUE(oneLine(error));
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "nothing waited on the pipe";
    // The same file fits the larger limit of data files.
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Files::readAll(at("big"), bytes, error));
}

TEST_F(ReadLimits, TheTemporaryFileIsNewAndOwnAndTheModeIsKept) {
    const std::string target = at("quarndata.dat"), other = at("other");
    std::ofstream(other) << "not to be touched";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // Links planted where a temporary file might be made must not be followed.
    fs::create_symlink(other, target + ".tmp");
    // Covers many names built from the process id and a counter. Whatever name the writer picks,
    // it must create a new file there and never open one that exists, or the text would go through
    // the link into "other".
    for (int n = 0; n < 3000; ++n) fs::create_symlink(other, target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-0");
    std::string error;
    ASSERT_TRUE(Files::writeAtomic(target, std::string("new"), error)) << error;
    // The second write replaces a file that writeAtomic itself put there, so the mode has to
    // survive two replacements.
    ASSERT_TRUE(Files::writeAtomic(target, std::string("newer"), error)) << error;
    EXPECT_EQ(readFile(target), "newer");
    EXPECT_EQ(readFile(other), "not to be touched");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. The new file must take 0600
    // from the one it replaces and not a default mode.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    int regular = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (!fs::is_symlink(e.symlink_status())) ++regular;
    EXPECT_EQ(regular, 2) << "no temporary file is left";
}

TEST_F(ReadLimits, AKeptCopyNeverGoesThroughALinkPlantedAtItsName) {
    const std::string file = at("settings.json"), elsewhere = at("elsewhere");
    std::ofstream(file) << "{bad";
    fs::create_symlink(elsewhere, file + ".bad-1"); // dangling: a copy through it would make "elsewhere"
    // A check that follows links would find nothing behind .bad-1 and take the name as free. The
    // link itself must count as taking it, so the copy gets the next number.
    EXPECT_EQ(Files::keepCopy(file), file + ".bad-2");
    EXPECT_EQ(readFile(file + ".bad-2"), "{bad");
    EXPECT_FALSE(fs::exists(elsewhere));
}

// --- settings.json ---------------------------------------------------------------------

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must be set before the reload, or Settings would read from the previous one.
        Files::setDataDir(dir.path());
        Settings::reload();
    }
    // Settings is shared by the whole program, so the values of this test are dropped by reading
    // again.
    void TearDown() override { Settings::reload(); }
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    Quarn::Test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::string path = dir.path() + "/settings.json";
};

TEST_F(SettingsFile, AnUnreadableFileIsKeptAsACopyBeforeItIsReplaced) {
    // The four texts fail in different ways: no JSON at all, a number out of range, too many
    // levels, and good JSON whose volume is a word.
    for (const std::string& text : {std::string("{not json"), std::string(R"({"SFXVolume": 1e400})"), nested(50000),
                                   std::string(R"({"SFXVolume": "loud", "MusicVolume": 2})")}) {
        // Cut to 40 characters because the nested text is 100000 long.
        SCOPED_TRACE(text.substr(0, 40));
        // Empties the folder so that .bad-1 is free again for each text.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        write(text);
        Settings::reload();
        // -3 appears in none of the files, so getting it back shows that the default was used.
        EXPECT_EQ(Settings::getFloat("SFXVolume", -3.0f), -3.0f);
        Settings::setInt("LeftHanded", 1);
        ASSERT_TRUE(Settings::flush());
        // The copy must hold the bytes as they stood, taken before flush put the new file in
        // place.
        EXPECT_EQ(readFile(path + ".bad-1"), text) << "the bad file is kept whole";
        Settings::reload();
        EXPECT_EQ(Settings::getInt("LeftHanded"), 1);
        ASSERT_TRUE(Settings::flush());
        EXPECT_FALSE(Files::exists(path + ".bad-2")) << "a good file is not copied";
    }
}

TEST_F(SettingsFile, ValuesAreWrittenBackAsTheyWereWritten) {
    write(R"({"MusicVolume": 3.9, "Big": 1e39, "Whole": 99999999999, "Tiny": 1e-300, "LeftHanded": 1})");
    Settings::reload();
    Settings::setFloat("SFXVolume", 0.1f);
    ASSERT_TRUE(Settings::flush());
    const std::string text = readFile(path);
    // Keys come out sorted. 3.9 and 0.1 keep their short form instead of a float's digits widened
    // to double. Big is beyond a float, Tiny would become 0 in one, and Whole does not fit 32
    // bits, so these must not pass through the narrower types on the way.
    EXPECT_EQ(text, "{\n  \"Big\": 1e+39,\n  \"LeftHanded\": 1,\n  \"MusicVolume\": 3.9,\n  \"SFXVolume\": 0.1,\n"
                    "  \"Tiny\": 1e-300,\n  \"Whole\": 99999999999\n}\n");
    EXPECT_EQ(Settings::getFloat("MusicVolume"), 3.9f);
    // The limit applies to the value handed out, not to the one stored.
    EXPECT_EQ(Settings::getFloat("Big"), FLT_MAX) << "read as the largest float, kept as written";
}

TEST_F(SettingsFile, APipeIsNeitherWaitedOnNorReplaced) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Has to exist before the reload in order to catch its message.
    LogCapture log;
    Settings::reload();
    EXPECT_FALSE(Settings::hasKey("SFXVolume"));
    EXPECT_TRUE(log.contains("Settings: " + path + ": not a regular file; using defaults"));
    Settings::setInt("LeftHanded", 1);
    // A file that could not be read is copied before it is replaced. A pipe cannot be copied, so
    // flush gives up and leaves it in place.
    EXPECT_FALSE(Settings::flush()) << "no copy of it can be made";
    struct stat st;
    // lstat looks at the name itself, so this shows that the pipe is still there and no file has
    // taken its place.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// --- the event log ---------------------------------------------------------------------

TEST(EventLogText, BytesThatAreNotUtf8AreEscapedSoEveryLineIsJson) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"plain", "\"plain\""}, Case{"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae\""},
                          Case{"a\xff" "b", "\"a\\ufffdb\""}, Case{"\xc3", "\"\\ufffd\""}, Case{"\xc0\xaf", "\"\\ufffd\\ufffd\""},
                          Case{"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, Case{"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
                          Case{"tab\tquote\"", "\"tab\\tquote\\\"\""}}) {
        const std::string q = EventLog::quote(c.in);
        EXPECT_EQ(q, c.out);
        // The quoted text must also be JSON by this program's own reader, not merely match the
        // expected bytes.
        EXPECT_NO_THROW(Data::parseJson(q, "line.json")) << q;
    }
}

TEST(EventLogText, AFailedWriteIsReportedWhenTheLogCloses) {
    std::string error;
    // /dev/full opens like any file but refuses every write for lack of space, so the open
    // succeeds and the trouble comes later.
    ASSERT_TRUE(EventLog::open("/dev/full", error)) << error;
    EventLog::record("test", {{"text", std::string(100, 'x')}});
    // A short record may still sit in a buffer, so close has to push it out before it can tell
    // whether the log was written.
    EXPECT_FALSE(EventLog::close(error));
    EXPECT_NE(error.find("cannot write /dev/full: No space left on device"), std::string::npos) << error;
}

} // namespace
