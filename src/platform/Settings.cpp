#include "platform/Settings.h"

#include "platform/Data.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

namespace Quarn::Engine {
namespace {
/// One stored value. Numbers keep the double they were read as, so that a file's values
/// are written back as they stood; a float set by the game is written as that float.
struct Value {
    bool isInt = false;
    int i = 0;
    double d = 0;
    bool fromFloat = false;
};
struct Store {
    bool loaded = false;
    std::map<std::string, Value> values;
    int flushes = 0;
    /// The file could not be read whole: a copy of it is kept before the next flush replaces it.
    bool keepBeforeWrite = false;
    /// No copy could be made: the file is left alone this session.
    bool blocked = false;
};
Store& store() {
    static Store s;
    return s;
}
std::string settingsPath() { return Files::dataDir() + "/settings.json"; }

/// The shortest text that reads back as the same double (or, for a float, the same float).
std::string numberText(const Value& v) {
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v.d);
        if (v.fromFloat ? std::strtof(buf, nullptr) == static_cast<float>(v.d) : std::strtod(buf, nullptr) == v.d) break;
    }
    return buf;
}

Store& loaded() {
    Store& s = store();
    if (s.loaded) return s;
    s.loaded = true;
    s.values.clear();
    s.keepBeforeWrite = false;
    s.blocked = false;
    const std::string path = settingsPath();
    if (!Files::exists(path)) return s;
    try {
        const Data d = Data::loadJsonFile(path, Files::kSettingsFile);
        if (!d.isObject()) DataPath(path).fail("expected an object of values by key");
        for (auto& [k, v] : d.members()) {
            Value value;
            if (v.isInt() && v.asInt() >= std::numeric_limits<int>::min() && v.asInt() <= std::numeric_limits<int>::max()) {
                value.isInt = true;
                value.i = static_cast<int>(v.asInt());
            } else if (v.isNumber()) {
                value.d = v.asNumber();
            } else {
                Log::write("Settings: " + path + ": " + k + ": expected a number; ignored");
                s.keepBeforeWrite = true;
                continue;
            }
            s.values[k] = value;
        }
    } catch (const DataError& e) {
        s.values.clear();
        s.keepBeforeWrite = true;
        Log::write(std::string("Settings: ") + e.what() + "; using defaults");
    }
    return s;
}

float toFloat(double d) {
    if (std::isnan(d)) return 0.0f;
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
} // namespace

bool Settings::hasKey(const std::string& key) { return loaded().values.count(key) != 0; }

int Settings::getInt(const std::string& key, int fallback) {
    auto& v = loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (it->second.isInt) return it->second.i;
    return truncToInt(toFloat(it->second.d)); // saturates, never an undefined conversion
}

float Settings::getFloat(const std::string& key, float fallback) {
    auto& v = loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (it->second.isInt) return static_cast<float>(it->second.i);
    return toFloat(it->second.d);
}

void Settings::setInt(const std::string& key, int value) {
    Value v;
    v.isInt = true;
    v.i = value;
    loaded().values[key] = v;
}

void Settings::setFloat(const std::string& key, float value) {
    if (std::isnan(value)) return; // not a value JSON can hold; the stored one stays
    Value v;
    v.d = std::clamp(value, -FLT_MAX, FLT_MAX);
    v.fromFloat = true;
    loaded().values[key] = v;
}

void Settings::deleteKey(const std::string& key) { loaded().values.erase(key); }

bool Settings::flush() {
    Store& s = loaded();
    const std::string path = settingsPath();
    if (s.blocked) return false;
    if (s.keepBeforeWrite && Files::exists(path)) {
        const std::string copy = Files::keepCopy(path);
        if (copy.empty()) {
            s.blocked = true;
            Log::write("Settings: no copy of the unreadable " + path + " could be made, so settings are not saved this session");
            return false;
        }
        Log::write("Settings: kept the unreadable settings file as " + copy);
    }
    s.keepBeforeWrite = false;
    std::string text = "{";
    bool first = true;
    for (auto& [k, v] : s.values) {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += EventLog::quote(k) + ": " + (v.isInt ? std::to_string(v.i) : numberText(v));
    }
    text += first ? "}\n" : "\n}\n";
    std::string error;
    if (!Files::writeAtomic(path, text, error)) {
        Log::write("Settings: cannot save: " + error);
        return false;
    }
    ++s.flushes;
    return true;
}

void Settings::reload() { store().loaded = false; }
int Settings::flushCount() { return store().flushes; }

} // namespace Quarn::Engine
