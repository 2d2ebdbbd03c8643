// quarn-save: prints a save file as JSON, or writes one from JSON.
//
//   quarn-save show FILE
//   quarn-save write FILE < JSON
//
// Exit status: 0 done, 1 the file or the JSON is not a readable progress, 2 bad arguments.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/Nrbf.h"
#include "persistence/PersistantData.h"
#include "persistence/SaveFormat.h"
#include "platform/Files.h"

namespace {

using Quarn::PersistantData;
using json = nlohmann::json;

constexpr const char* kUsage = "usage: quarn-save show FILE | quarn-save write FILE < JSON";

// Raised for JSON that parses but does not describe a progress; the text names the place, such as
// "levelData[2].tries". write() catches it beside the JSON library's own exceptions.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON library does the escaping, so quotes, backslashes and control characters in a key or
// boss name come out valid.
std::string quoted(const std::string& s) { return json(s).dump(); }

// Uses the same keys that fromJson() accepts, so the output can be edited and given back to write.
// The version and capacity are included because they would otherwise be rebuilt from the list. A
// boss name that is not set prints as null, distinct from an empty string.
std::string toJson(const PersistantData& d) {
    std::ostringstream out;
    out << "{\"levelData\": [";
    for (std::size_t i = 0; i < d.levelData.size(); ++i) {
        const auto& p = d.levelData[i];
        if (i) out << ", ";
        out << "{\"key\": " << quoted(p.key) << ", \"bossID\": " << (p.value.bossID ? quoted(*p.value.bossID) : "null")
            << ", \"bossdefeated\": " << (p.value.bossdefeated ? "true" : "false") << ", \"highscore\": " << p.value.highscore
            << ", \"tries\": " << p.value.tries << "}";
    }
    out << "], \"tutorialComplete\": " << (d.tutorialComplete ? "true" : "false") << ", \"powerups\": " << d.powerups
        << ", \"version\": " << d.levelDataVersion << ", \"capacity\": " << d.levelDataCapacity << "}";
    return out.str();
}

// Takes whole numbers only: 3.0 is refused, since the library holds it as a float.
int int32Of(const json& v, const std::string& where) {
    if (!v.is_number_integer()) throw BadInput(where + ": expected an integer");
    // The parser keeps non-negative integers as unsigned. They are compared as such, because
    // 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass. Here
    // 2147483647 passes and 2147483648 does not.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            throw BadInput(where + ": out of the 32-bit range");
        }
        return static_cast<int>(v.get<std::uint64_t>());
    }
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        throw BadInput(where + ": out of the 32-bit range");
    }
    return static_cast<int>(n);
}

bool boolOf(const json& v, const std::string& where) {
    if (!v.is_boolean()) throw BadInput(where + ": expected true or false");
    return v.get<bool>();
}

// Most keys are optional, so a misspelt one would otherwise be ignored and its default saved. At
// the top level where is empty and the message starts with the key itself; in a level it reads
// like "levelData[0].trys: unknown key".
void onlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw BadInput(where + (where.empty() ? "" : ".") + it.key() + ": unknown key");
    }
}

// Only levelData, and a key in each of its levels, must be given; whatever else is absent keeps
// the value the object already has.
PersistantData fromJson(const json& j) {
    if (!j.is_object()) throw BadInput("expected an object");
    onlyKeys(j, {"levelData", "tutorialComplete", "powerups", "version", "capacity"}, "");
    PersistantData d;
    if (!j.contains("levelData") || !j["levelData"].is_array()) throw BadInput("levelData: expected a list");
    const json& list = j["levelData"];
    if (list.size() > static_cast<std::size_t>(Quarn::Nrbf::kMaxArrayItems)) throw BadInput("levelData: too many levels");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "levelData[" + std::to_string(i) + "]";
        const json& e = list[i];
        if (!e.is_object()) throw BadInput(where + ": expected an object");
        onlyKeys(e, {"key", "bossID", "bossdefeated", "highscore", "tries"}, where);
        PersistantData::Pair p;
        if (!e.contains("key") || !e["key"].is_string()) throw BadInput(where + ".key: expected a string");
        p.key = e["key"].get<std::string>();
        // An absent name and a null one are treated alike: bossID is left as the new pair has it.
        if (e.contains("bossID") && !e["bossID"].is_null()) {
            if (!e["bossID"].is_string()) throw BadInput(where + ".bossID: expected a string or null");
            p.value.bossID = e["bossID"].get<std::string>();
        }
        if (e.contains("bossdefeated")) p.value.bossdefeated = boolOf(e["bossdefeated"], where + ".bossdefeated");
        if (e.contains("highscore")) p.value.highscore = int32Of(e["highscore"], where + ".highscore");
        if (e.contains("tries")) p.value.tries = int32Of(e["tries"], where + ".tries");
        d.addLevel(std::move(p));  // as the game builds its list: one counter step per level
    }
    if (j.contains("tutorialComplete")) d.tutorialComplete = boolOf(j["tutorialComplete"], "tutorialComplete");
    if (j.contains("powerups")) d.powerups = int32Of(j["powerups"], "powerups");
    // Has to follow the loop: addLevel() steps the counter for each level, and a version given in
    // the JSON replaces that result.
    if (j.contains("version")) d.levelDataVersion = int32Of(j["version"], "version");
    if (j.contains("capacity")) {
        const int c = int32Of(j["capacity"], "capacity");
        // The list has to fit its capacity: with three levels, 2 is refused and 3 is accepted. The
        // cast cannot overflow, as the list's length was limited above.
        if (c < static_cast<int>(d.levelData.size()) || c > Quarn::Nrbf::kMaxArrayItems) {
            throw BadInput("capacity: must be at least the number of levels and at most " + std::to_string(Quarn::Nrbf::kMaxArrayItems));
        }
        d.levelDataCapacity = c;
    }
    return d;
}

int show(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Tested apart from the read so that a missing file gets a plain message of its own.
    if (!Quarn::Engine::Files::exists(file)) {
        std::cerr << "quarn-save: " << file << ": no such file\n";
        return 1;
    }
    if (!Quarn::Engine::Files::readAll(file, bytes, error, Quarn::Engine::Files::kSaveFile)) {
        std::cerr << "quarn-save: " << error << "\n";
        return 1;
    }
    PersistantData d;
    if (!Quarn::SaveFormat::decode(bytes.data(), bytes.size(), d, error)) {
        std::cerr << "quarn-save: " << file << ": not a progress file: " << error << "\n";
        return 1;
    }
    std::cout << toJson(d) << "\n";
    return 0;
}

// Every check comes before the file is touched, so input that is refused leaves an existing save
// as it was.
int write(const std::string& file) {
    // Far more than any progress the game can read back takes as JSON.
    constexpr std::size_t kMaxInput = 16u << 20;
    std::string text;
    char buf[65536];
    // The last block is usually short, which makes read() fail while gcount() still tells how much
    // arrived. Input of 70000 bytes comes as 65536 and then 4464; the next read gets nothing and
    // ends the loop.
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(std::cin.gcount()));
        // Checked after each block, so endless input is stopped at most one block past the limit.
        if (text.size() > kMaxInput) {
            std::cerr << "quarn-save: standard input: more than " << kMaxInput << " bytes of JSON\n";
            return 1;
        }
    }
    PersistantData d;
    try {
        // Syntax errors come from the parser, wrong shapes and ranges from fromJson(); both end
        // with status 1.
        d = fromJson(json::parse(text));
    } catch (const json::exception& e) {
        std::cerr << "quarn-save: standard input: " << e.what() << "\n";
        return 1;
    } catch (const BadInput& e) {
        std::cerr << "quarn-save: standard input: " << e.what() << "\n";
        return 1;
    }
    const auto bytes = Quarn::SaveFormat::encode(d, PersistantData::libraryName());
    std::string error;
    // Nothing is written that the game would refuse to load.
    if (bytes.size() > Quarn::Nrbf::kMaxInputBytes) {
        std::cerr << "quarn-save: standard input: the save file would be " << bytes.size() << " bytes, more than the "
                  << Quarn::Nrbf::kMaxInputBytes << " the game reads\n";
        return 1;
    }
    PersistantData back;
    // A trial load of the encoded bytes. Only its success matters: back is not compared with d.
    if (!Quarn::SaveFormat::decode(bytes.data(), bytes.size(), back, error)) {
        std::cerr << "quarn-save: standard input: the game could not read such a save file: " << error << "\n";
        return 1;
    }
    if (!Quarn::Engine::Files::writeAtomic(file, bytes.data(), bytes.size(), error)) {
        std::cerr << "quarn-save: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Counts only as the sole argument; with a file name after it, it is taken as an unknown
    // command and gives the usage.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "quarn-save " << QUARN_VERSION << "\n";
        return 0;
    }
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage << "\n       quarn-save --version\n";
        return 0;
    }
    // An empty file name is a bad argument, status 2, rather than a file that cannot be read.
    if (argc != 3 || argv[2][0] == '\0') {
        std::cerr << kUsage << "\n";
        return 2;
    }
    const std::string command = argv[1];
    // Both commands return 0 or 1, which leaves 2 to mean bad arguments.
    if (command == "show") return show(argv[2]);
    if (command == "write") return write(argv[2]);
    std::cerr << kUsage << "\n";
    return 2;
}
