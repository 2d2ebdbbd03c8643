#pragma once
// A plain tree of values read from the data files (scenes, templates, pictures,
// sounds). The loaders turn JSON into this so that only they include the JSON library.
#include "platform/Files.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Engine {

class Data {
public:
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };
    using Members = std::vector<std::pair<std::string, Data>>;

    Data() = default;
    static Data boolean(bool b) { Data d; d.kind_ = Kind::Bool; d.b_ = b; return d; }
    static Data integer(std::int64_t i) { Data d; d.kind_ = Kind::Int; d.i_ = i; return d; }
    static Data number(double f) { Data d; d.kind_ = Kind::Float; d.f_ = f; return d; }
    static Data string(std::string s) { Data d; d.kind_ = Kind::String; d.s_ = std::move(s); return d; }
    static Data array() { Data d; d.kind_ = Kind::Array; return d; }
    static Data object() { Data d; d.kind_ = Kind::Object; return d; }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBool() const { return b_; }
    /// The integer, or a number truncated toward zero (saturating at the 64-bit range).
    std::int64_t asInt() const;
    double asNumber() const { return kind_ == Kind::Int ? static_cast<double>(i_) : f_; }
    const std::string& asString() const { return s_; }

    // Arrays
    const std::vector<Data>& items() const { return items_; }
    std::vector<Data>& items() { return items_; }
    std::size_t size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }
    const Data& operator[](std::size_t i) const { return items_[i]; }
    void push(Data d) { items_.push_back(std::move(d)); }

    // Objects (member order is kept)
    const Members& members() const { return members_; }
    Members& members() { return members_; }
    const Data* find(const std::string& key) const {
        for (auto& m : members_)
            if (m.first == key) return &m.second;
        return nullptr;
    }
    bool has(const std::string& key) const { return find(key) != nullptr; }
    void set(std::string key, Data v) {
        for (auto& m : members_)
            if (m.first == key) { m.second = std::move(v); return; }
        members_.emplace_back(std::move(key), std::move(v));
    }

    const char* kindName() const;

    /// Containers nested deeper than this are refused.
    static constexpr std::size_t kMaxDepth = 256;
    /// Parses JSON text; throws DataError(file + ": " + reason) on bad text, on nesting deeper
    /// than kMaxDepth and on numbers that do not fit a double. Nothing else escapes it.
    static Data parseJson(const std::string& text, const std::string& file);
    /// Reads and parses a JSON file of at most `limit` bytes; throws DataError naming the file.
    static Data loadJsonFile(const std::string& path, const Files::SizeLimit& limit = Files::kDataFile);

private:
    Kind kind_ = Kind::Null;
    bool b_ = false;
    std::int64_t i_ = 0;
    double f_ = 0;
    std::string s_;
    std::vector<Data> items_;
    Members members_;
};

/// A data file that cannot be used: the message names the file and the place, on one line
/// (control characters that came from the data, such as a newline in a key, are escaped).
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& what) : std::runtime_error(oneLine(what)) {}
    explicit DataError(const char* what) : DataError(std::string(what)) {}
    static std::string oneLine(const std::string& text);
};

/// Where in a data file a value sits, for error messages
/// ("assets/scenes/Test.json: objects[3].components[1].JumpForce").
class DataPath {
public:
    explicit DataPath(std::string file) : file_(std::move(file)) {}
    DataPath member(const std::string& key) const {
        DataPath p(*this);
        p.path_ += (p.path_.empty() ? "" : ".") + key;
        return p;
    }
    DataPath index(std::size_t i) const {
        DataPath p(*this);
        p.path_ += "[" + std::to_string(i) + "]";
        return p;
    }
    const std::string& file() const { return file_; }
    std::string str() const { return path_.empty() ? file_ : file_ + ": " + path_; }
    [[noreturn]] void fail(const std::string& what) const { throw DataError(str() + ": " + what); }

private:
    std::string file_;
    std::string path_;
};

/// Fails at the first member of `d` whose key is in neither list ("<place>.<key>: unknown key").
void rejectUnknownKeys(const Data& d, const DataPath& p, std::initializer_list<const char*> known,
                       std::initializer_list<const char*> moreKnown = {});

} // namespace Quarn::Engine
