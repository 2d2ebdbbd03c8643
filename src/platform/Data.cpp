#include "platform/Data.h"

#include "platform/Files.h"

#include <nlohmann/json.hpp>

namespace Quarn::Engine {
namespace {
using Json = nlohmann::ordered_json;
Data fromJson(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return Data();
    case Json::value_t::boolean: return Data::boolean(j.get<bool>());
    case Json::value_t::number_integer: return Data::integer(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: return Data::integer(static_cast<std::int64_t>(j.get<std::uint64_t>()));
    case Json::value_t::number_float: return Data::number(j.get<double>());
    case Json::value_t::string: return Data::string(j.get<std::string>());
    case Json::value_t::array: {
        Data d = Data::array();
        for (auto& e : j) d.push(fromJson(e));
        return d;
    }
    case Json::value_t::object: {
        Data d = Data::object();
        for (auto& [k, v] : j.items()) d.set(k, fromJson(v));
        return d;
    }
    default: return Data();
    }
}
} // namespace

const char* Data::kindName() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "a list";
    case Kind::Object: return "an object";
    }
    return "?";
}

Data Data::parseJson(const std::string& text, const std::string& file) {
    try {
        // ordered_json keeps the members in file order
        return fromJson(Json::parse(text));
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's message: "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        auto pos = what.find("parse error");
        throw DataError(file + ": not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
    }
}

void rejectUnknownKeys(const Data& d, const DataPath& p, std::initializer_list<const char*> known,
                       std::initializer_list<const char*> moreKnown) {
    for (auto& [key, value] : d.members()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        for (const char* k : moreKnown) ok = ok || key == k;
        if (!ok) p.member(key).fail("unknown key");
    }
}

Data Data::loadJsonFile(const std::string& path) {
    std::string text, error;
    if (!Files::readText(path, text, error)) throw DataError(Files::displayPath(path) + ": " + error);
    return parseJson(text, Files::displayPath(path));
}

} // namespace Quarn::Engine
