#include "platform/Data.h"

#include "platform/Files.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <unordered_map>

namespace Quarn::Engine {
namespace {
using Json = nlohmann::json;

/// Line and column (both from 1) of a byte offset in the text.
std::string placeOf(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// Builds a Data tree straight from the parser's events, with no recursion: the depth of
/// the tree it builds is bounded, so neither building nor destroying it can run out of stack.
class Builder {
public:
    explicit Builder(const std::string& text) : text_(text) {}

    bool null() { return put(Data()); }
    bool boolean(bool b) { return put(Data::boolean(b)); }
    bool number_integer(std::int64_t i) { return put(Data::integer(i)); }
    bool number_unsigned(std::uint64_t u) {
        // Past the 64-bit signed range a whole number is kept as the nearest double; integer
        // fields refuse it as out of range rather than taking it wrapped.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return put(Data::number(static_cast<double>(u)));
        return put(Data::integer(static_cast<std::int64_t>(u)));
    }
    bool number_float(double f, const std::string&) { return put(Data::number(f)); }
    bool string(std::string& s) { return put(Data::string(std::move(s))); }
    bool binary(Json::binary_t&) { return put(Data()); } // not produced by JSON text
    bool start_object(std::size_t) { return open(Data::object()); }
    bool key(std::string& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Data::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        if (error_.empty()) {
            if (ex.id == 406) {
                // A number the parser read but that does not fit a double (1e400).
                error_ = placeOf(text_, position - std::min(position, token.size())) + ": number out of range (" +
                         token.substr(0, 40) + ")";
            } else {
                std::string what = ex.what();
                // nlohmann's message: "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
                const auto at = what.find("parse error");
                error_ = "not valid JSON: " + (at == std::string::npos ? what : what.substr(at));
            }
        }
        return false;
    }

    const std::string& error() const { return error_; }
    Data take() { return std::move(root_); }

private:
    struct Open {
        Data value;
        std::string key;
        std::unordered_map<std::string, std::size_t> index; // members by key, for large objects
    };

    bool open(Data container) {
        if (open_.size() >= Data::kMaxDepth) {
            error_ = placeOf(text_, positionHint()) + ": nested deeper than " + std::to_string(Data::kMaxDepth) + " levels";
            return false;
        }
        open_.push_back({std::move(container), {}, {}});
        return true;
    }
    bool close() {
        Data done = std::move(open_.back().value);
        open_.pop_back();
        return put(std::move(done));
    }
    bool put(Data v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Open& top = open_.back();
        if (top.value.isArray()) {
            top.value.push(std::move(v));
            return true;
        }
        // A repeated key keeps its first place and takes the last value, found in constant time
        // so that an object of many members does not take quadratic time to read.
        Data::Members& m = top.value.members();
        if (top.index.empty() && m.size() >= 16)
            for (std::size_t i = 0; i < m.size(); ++i) top.index.emplace(m[i].first, i);
        if (!top.index.empty()) {
            auto [it, fresh] = top.index.emplace(top.key, m.size());
            if (!fresh) {
                m[it->second].second = std::move(v);
                return true;
            }
            m.emplace_back(std::move(top.key), std::move(v));
            return true;
        }
        top.value.set(std::move(top.key), std::move(v));
        return true;
    }
    // The parser does not say where it stands when a container opens; the first bracket
    // past the limit (outside strings) is where the nesting went too deep.
    std::size_t positionHint() const {
        std::size_t depth = 0;
        bool inString = false;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > Data::kMaxDepth) return i;
            } else if ((c == ']' || c == '}') && depth) {
                --depth;
            }
        }
        return text_.size();
    }

    const std::string& text_;
    std::vector<Open> open_;
    Data root_;
    std::string error_;
};
} // namespace

std::string DataError::oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::int64_t Data::asInt() const {
    if (kind_ != Kind::Float) return i_;
    // Saturates like a checked conversion; NaN gives 0.
    if (!(f_ == f_)) return 0;
    if (f_ >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (f_ <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(f_);
}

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
        Builder b(text);
        const bool ok = Json::sax_parse(text, &b, Json::input_format_t::json, true);
        if (!ok || !b.error().empty())
            throw DataError(file + ": " + (b.error().empty() ? std::string("not valid JSON") : b.error()));
        return b.take();
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        // Whatever else the parser or the allocator throws is a file that cannot be used.
        throw DataError(file + ": cannot be read: " + e.what());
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

Data Data::loadJsonFile(const std::string& path, const Files::SizeLimit& limit) {
    std::string text, error;
    if (!Files::readText(path, text, error, limit)) throw DataError(error);
    return parseJson(text, Files::displayPath(path));
}

} // namespace Quarn::Engine
