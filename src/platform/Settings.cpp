#include "platform/Settings.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Math.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

namespace Quarn::Engine {
namespace {
struct Store {
    bool loaded = false;
    std::map<std::string, std::variant<int, float>> values;
    int flushes = 0;
};
Store& store() {
    static Store s;
    return s;
}
std::string settingsPath() { return Files::dataDir() + "/settings.json"; }

Store& loaded() {
    Store& s = store();
    if (s.loaded) return s;
    s.loaded = true;
    s.values.clear();
    const std::string path = settingsPath();
    if (!Files::exists(path)) return s;
    std::string text, error;
    if (!Files::readText(path, text, error)) {
        Log::write("Settings: " + error + "; using defaults");
        return s;
    }
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items()) {
            if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                (v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                        : v.get<std::int64_t>() <= std::numeric_limits<int>::max()))
                s.values[k] = v.get<int>();
            else if (v.is_number()) s.values[k] = v.get<float>();
            else Log::write("Settings: " + path + ": " + k + ": expected a number; ignored");
        }
    } catch (const std::exception& e) {
        s.values.clear();
        Log::write("Settings: " + path + ": unreadable (" + std::string(e.what()) + "); using defaults");
    }
    return s;
}
} // namespace

bool Settings::hasKey(const std::string& key) { return loaded().values.count(key) != 0; }

int Settings::getInt(const std::string& key, int fallback) {
    auto& v = loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return truncToInt(std::get<float>(it->second)); // saturates, never an undefined conversion
}

float Settings::getFloat(const std::string& key, float fallback) {
    auto& v = loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return static_cast<float>(std::get<int>(it->second));
}

void Settings::setInt(const std::string& key, int value) { loaded().values[key] = value; }
void Settings::setFloat(const std::string& key, float value) { loaded().values[key] = value; }
void Settings::deleteKey(const std::string& key) { loaded().values.erase(key); }

bool Settings::flush() {
    Store& s = loaded();
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        else j[k] = std::get<float>(v);
    }
    std::string error;
    if (!Files::writeAtomic(settingsPath(), j.dump(2) + "\n", error)) {
        Log::write("Settings: cannot save: " + error);
        return false;
    }
    ++s.flushes;
    return true;
}

void Settings::reload() { store().loaded = false; }
int Settings::flushCount() { return store().flushes; }

} // namespace Quarn::Engine
