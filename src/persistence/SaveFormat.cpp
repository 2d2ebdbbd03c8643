/*
 * Translates the progress between its C++ form and an MS-NRBF object graph. For reading, decode
 * has Nrbf::parse build an object table, with lookupMember supplying types that the stream omits,
 * and then Binder walks that table from the root and copies the values out, throwing BindError at
 * the first mismatch. For writing, encode emits root, list, array, pairs and level records in a
 * fixed order with ids worked out in advance. The class names and field tables at the top describe
 * the shape that the reader accepts; encode spells out its member lists itself, so a change of
 * shape must be made in both places.
 */
#include "persistence/SaveFormat.h"

#include <exception>
#include <string_view>

#include "persistence/Nrbf.h"

namespace Quarn::SaveFormat {
namespace {

using Nrbf::BinaryType;
using Nrbf::Graph;
using Nrbf::Object;
using Nrbf::PrimitiveType;
using Nrbf::TypeInfo;
using Nrbf::Value;

constexpr std::string_view kRootClass = "PersistantData";
constexpr std::string_view kPairClass = "PersistantData+Pair";
constexpr std::string_view kLevelClass = "PersistantData+LevelData";
constexpr std::string_view kPairArrayClass = "PersistantData+Pair[]";
// Stops at the comma before the library name, so lists written under another library name or
// version still match.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[PersistantData+Pair,";

// A name shorter than the prefix is safe to pass: substr clips it and the comparison is false.
bool isListName(std::string_view name) { return name.substr(0, kListPrefix.size()) == kListPrefix; }

/// What a member of the graph must be declared as.
enum class Want { Boolean, Int32, String, List, PairArray, LevelData };

// Wording for the expected type in checkDeclared's error messages.
const char* describe(Want w) {
    switch (w) {
    case Want::Boolean: return "Boolean";
    case Want::Int32: return "Int32";
    case Want::String: return "String";
    case Want::List: return "system class System.Collections.Generic.List`1[[PersistantData+Pair, ...]]";
    case Want::PairArray: return "class PersistantData+Pair[]";
    case Want::LevelData: return "class PersistantData+LevelData";
    }
    return "?";
}

// Compares kinds and class names but not library ids, which a stream may number as it likes.
bool matches(const TypeInfo& t, Want w) {
    switch (w) {
    case Want::Boolean: return t.type == BinaryType::Primitive && t.primitive == PrimitiveType::Boolean;
    case Want::Int32: return t.type == BinaryType::Primitive && t.primitive == PrimitiveType::Int32;
    case Want::String: return t.type == BinaryType::String;
    case Want::List: return t.type == BinaryType::SystemClass && isListName(t.className);
    case Want::PairArray: return t.type == BinaryType::Class && t.className == kPairArrayClass;
    case Want::LevelData: return t.type == BinaryType::Class && t.className == kLevelClass;
    }
    return false;
}

// Counterpart of matches: each type built here has to pass matches for the same Want. The list
// name needs no library name, because isListName looks no further than the prefix.
TypeInfo typeOf(Want w) {
    switch (w) {
    case Want::Boolean: return TypeInfo::primitiveOf(PrimitiveType::Boolean);
    case Want::Int32: return TypeInfo::primitiveOf(PrimitiveType::Int32);
    case Want::String: return TypeInfo::string();
    case Want::List: return TypeInfo::systemClass(std::string(kListPrefix) + "]]");
    case Want::PairArray: return TypeInfo::userClass(std::string(kPairArrayClass), 0);
    case Want::LevelData: return TypeInfo::userClass(std::string(kLevelClass), 0);
    }
    return {};
}

// Ties a member name to the type it must have. The tables serve both checkDeclared and
// lookupMember, so one entry covers records with types and records without them.
struct Field {
    std::string_view name;
    Want want;
};
constexpr Field kRootFields[] = {{"levelData", Want::List}, {"tutorialComplete", Want::Boolean}, {"powerups", Want::Int32}};
constexpr Field kListFields[] = {{"_items", Want::PairArray}, {"_size", Want::Int32}, {"_version", Want::Int32}};
constexpr Field kPairFields[] = {{"value", Want::LevelData}, {"key", Want::String}};
constexpr Field kLevelFields[] = {{"bossID", Want::String}, {"bossdefeated", Want::Boolean}, {"highscore", Want::Int32}, {"tries", Want::Int32}};

// Writes out on a hit and leaves it alone otherwise; false tells the caller that the member is
// unknown.
template <std::size_t N>
bool lookupIn(const Field (&fields)[N], const std::string& member, TypeInfo& out) {
    for (const Field& f : fields) {
        if (f.name == member) {
            out = typeOf(f.want);
            return true;
        }
    }
    return false;
}

/// Member types for class records written without them.
bool lookupMember(const std::string& cls, const std::string& member, TypeInfo& out) {
    // The list is recognised by its prefix while the other classes need their exact names, since
    // only the list's name contains a library name.
    if (cls == kRootClass) return lookupIn(kRootFields, member, out);
    if (isListName(cls)) return lookupIn(kListFields, member, out);
    if (cls == kPairClass) return lookupIn(kPairFields, member, out);
    if (cls == kLevelClass) return lookupIn(kLevelFields, member, out);
    return false;
}

// Carries a failure from any depth of the walk up to decode, which puts the byte offset in front
// of the message.
struct BindError : std::exception {
    std::size_t offset;
    std::string message;
    BindError(std::size_t at, std::string m) : offset(at), message(std::move(m)) {}
};

/// Walks the object table from the root along the fixed shape of the progress graph.
/// The walk follows only typed edges (root -> list -> array -> pair -> record/strings), so a
/// reference cycle or a reference to the wrong kind of object is a type error, never a loop.
class Binder {
public:
    // The allowance grows with the input: 1000 bytes give 8096 units, enough for 126 pairs at 64
    // units each when their strings are empty. It bounds the copying when many references share
    // one object.
    Binder(const Graph& g, std::size_t inputSize) : g_(g), budget_(4 * inputSize + 4096) {}

    void bind(PersistantData& out) {
        const Object& root = *g_.find(g_.rootId);
        const std::string& rootName = g_.classOf(root).name;
        if (rootName != kRootClass) fail(root, "the root object is a " + Nrbf::printable(rootName) + ", not a PersistantData");
        // Types are checked before values are read, because boolean and int32 take the raw bits
        // without looking at the value's kind.
        checkDeclared(root, kRootFields);

        const Value* list = g_.member(root, "levelData");
        if (!list) fail(root, "PersistantData has no levelData member");
        const Object& listObj = classObject(*list, root, "PersistantData.levelData", nullptr);
        checkDeclared(listObj, kListFields);
        out.tutorialComplete = boolean(root, "tutorialComplete");
        out.powerups = int32(root, "powerups");

        const int size = int32(listObj, "_size");
        out.levelDataVersion = int32(listObj, "_version");
        const Value* items = g_.member(listObj, "_items");
        if (!items) fail(listObj, "the level list has no _items member");
        if (items->kind != Value::Kind::Reference) fail(listObj, "the level list's _items is not an array");
        const Object& array = *g_.find(items->id);
        checkPairArray(array);
        // _size counts the used slots and the array length is the capacity: 3 in an array of 4
        // passes, while 5 or -1 fails.
        if (size < 0 || size > array.length) {
            fail(listObj, "the level list's _size " + std::to_string(size) + " does not fit its array of " + std::to_string(array.length));
        }
        // Taken from the array length and not from _size, so that a later save writes the same
        // number of spare slots.
        out.levelDataCapacity = static_cast<int>(array.length);
        out.levelData.clear();
        // A run of nulls can claim a long array in a few bytes: reserve no more than was read.
        out.levelData.reserve(std::min(static_cast<std::size_t>(size), array.values.size()));
        // Counts array slots, not stored values, because one null value can stand for a run of
        // slots. With _size 3 and length 4, three references use slots 0 to 2 and the null at slot
        // 3 is spare room.
        std::int64_t index = 0;
        for (const Value& v : array.values) {
            if (v.kind == Value::Kind::Null) {
                // A null is accepted only from slot _size on; a run that begins earlier would
                // leave a hole among the levels.
                if (index < size) fail(array, "level entry " + std::to_string(index) + " is null");
                index += v.nulls;
                continue;
            }
            // Spare slots must be empty, so an object left behind the used part is reported
            // instead of being dropped silently.
            if (index >= size) fail(array, "array slot " + std::to_string(index) + " past _size is not null");
            out.levelData.push_back(pair(v, array, index));
            ++index;
        }
        out.lastUnlockedPowerup = nullptr;
    }

private:
    // Does not return, so code after a failed check can rely on that check having passed. The
    // offset is that of the object handed in.
    [[noreturn]] void fail(const Object& at, std::string message) { throw BindError(at.offset, std::move(message)); }

    void spend(std::size_t n, const Object& at) {
        // Tested before subtracting, since the unsigned budget would otherwise wrap round to a
        // huge value.
        if (n > budget_) fail(at, "the graph expands to more than the input's size (shared objects)");
        budget_ -= n;
    }

    template <std::size_t N>
    void checkDeclared(const Object& o, const Field (&fields)[N]) {
        // Looks members up by name, so their order is free. Extra members are ignored here, and a
        // missing one is left to the code that reads it.
        const Nrbf::ClassMeta& c = g_.classOf(o);
        if (!c.typesInStream) return;  // the types came from our own table
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            for (const Field& f : fields) {
                if (c.members[i] == f.name && !matches(c.types[i], f.want)) {
                    fail(o, Nrbf::printable(c.name) + "." + Nrbf::printable(c.members[i]) + " is declared " + c.types[i].describe() + ", expected " + describe(f.want));
                }
            }
        }
    }

    /// The class object `v` refers to; its class must be `name` (or a level list when name is null).
    const Object& classObject(const Value& v, const Object& from, const std::string& where, const std::string_view* name) {
        // Null is tested before the general kind check to give it a clearer message. Errors in
        // this method are reported at the referring object, not at the target.
        if (v.kind == Value::Kind::Null) fail(from, where + " is null");
        if (v.kind != Value::Kind::Reference) fail(from, where + " is not an object");
        const Object& o = *g_.find(v.id);
        const char* expected = "level list";
        if (o.kind != Object::Kind::Class) {
            fail(from, where + " refers to object " + std::to_string(v.id) + ", which is not a " +
                           (name ? std::string(*name) : std::string(expected)));
        }
        const std::string& actual = g_.classOf(o).name;
        // With a name the class must match exactly; without one, the list's prefix test applies.
        if (name ? actual != *name : !isListName(actual)) {
            fail(from, where + " refers to object " + std::to_string(v.id) + ", a " + Nrbf::printable(actual) + ", not a " +
                           (name ? std::string(*name) : std::string(expected)));
        }
        return o;
    }

    bool boolean(const Object& o, std::string_view member) {
        const Value* v = g_.member(o, member);
        return v && v->bits != 0;  // a missing member is false; any non-zero byte is true
    }

    int int32(const Object& o, std::string_view member) {
        const Value* v = g_.member(o, member);
        // Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF becomes -1. A missing
        // member counts as 0.
        return v ? static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v->bits))) : 0;
    }

    /// A String member: null, or the text of the string object it refers to.
    std::optional<std::string> string(const Object& o, std::string_view member, const std::string& where) {
        const Value* v = g_.member(o, member);
        // A missing member is treated like a null one; the caller decides whether that is an
        // error.
        if (!v || v->kind == Value::Kind::Null) return std::nullopt;
        const Object& s = *g_.find(v->id);
        if (s.kind != Object::Kind::String) fail(o, where + " refers to object " + std::to_string(v->id) + ", which is not a string");
        // Charged for each reference, because a string object shared by several pairs is copied
        // every time.
        spend(s.text.size(), o);
        return s.text;
    }

    void checkPairArray(const Object& a) {
        if (a.kind != Object::Kind::Array) fail(a, "the level list's _items refers to object " + std::to_string(a.id) + ", which is not an array");
        // Two record forms are accepted. A BinaryArray states its shape and item type, so both are
        // checked here; an ArraySingleObject does not name the pair class, and there the check of
        // each entry in pair() does the work.
        if (a.arrayRecord == Nrbf::RecordType::BinaryArray) {
            if (a.arrayKind != Nrbf::ArrayKind::Single || a.rank != 1) fail(a, "the level array is not a single-dimension array from 0");
            if (!(a.itemType.type == BinaryType::Class && a.itemType.className == kPairClass)) {
                fail(a, "the level array holds " + a.itemType.describe() + ", not class PersistantData+Pair");
            }
        } else if (a.arrayRecord != Nrbf::RecordType::ArraySingleObject) {
            fail(a, "the level array holds " + a.itemType.describe() + ", not class PersistantData+Pair");
        }
    }

    PersistantData::Pair pair(const Value& v, const Object& array, std::int64_t index) {
        const std::string where = "level entry " + std::to_string(index);
        const Object& p = classObject(v, array, where, &kPairClass);
        checkDeclared(p, kPairFields);
        // A flat charge per entry, so that many slots pointing to one small pair still use up the
        // budget.
        spend(64, p);
        PersistantData::Pair out;
        std::optional<std::string> key = string(p, "key", where + " key");
        // The key is required because levels are found by it, whereas a null bossID below is a
        // normal value.
        if (!key) fail(p, where + " has no key");
        out.key = std::move(*key);
        // The key comes from the file, so it goes through printable before it appears in a
        // message.
        const std::string name = "\"" + Nrbf::printable(out.key) + "\"";
        const Value* value = g_.member(p, "value");
        if (!value) fail(p, "level entry " + name + " has no record");
        // The record is copied into the pair, so two pairs that refer to the same record end up
        // with separate ones.
        const Object& ld = classObject(*value, p, "the record of level " + name, &kLevelClass);
        checkDeclared(ld, kLevelFields);
        out.value.bossID = string(ld, "bossID", "bossID of level " + name);
        out.value.bossdefeated = boolean(ld, "bossdefeated");
        out.value.highscore = int32(ld, "highscore");
        out.value.tries = int32(ld, "tries");
        return out;
    }

    // Held by reference: the graph must outlive the Binder, as it does in decode.
    const Graph& g_;
    std::size_t budget_;
};

}  // namespace

bool decode(const std::uint8_t* data, std::size_t size, PersistantData& out, std::string& error) {
    Graph g;
    // A stream that cannot be parsed ends here, with the reason already in error.
    if (!Nrbf::parse(data, size, lookupMember, g, error)) return false;
    try {
        // Filled apart from out, which is assigned after the whole graph has been accepted; a
        // binding error leaves the caller's object as it was.
        PersistantData result;
        Binder(g, size).bind(result);
        out = std::move(result);
        return true;
    } catch (const BindError& e) {
        error = "byte " + std::to_string(e.offset) + ": " + e.message;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    return false;
}

int capacityFor(const PersistantData& data) {
    const std::int64_t n = static_cast<std::int64_t>(data.levelData.size());
    // A negative recorded capacity counts as 0. Examples: 3 pairs with 0 recorded give 4, 5 pairs
    // with 4 give 8, and 3 pairs with 16 stay at 16.
    std::int64_t c = data.levelDataCapacity > 0 ? data.levelDataCapacity : 0;
    if (c < n) {
        if (c == 0) c = 4;
        while (c < n) c *= 2;
    }
    return static_cast<int>(c);
}

std::vector<std::uint8_t> encode(const PersistantData& data, const std::string& libraryName) {
    using Member = Nrbf::Writer::Member;
    // Ids are fixed by hand: 1 is the root, 2 the library, 3 the list, 4 the array, and the pairs
    // start at 5.
    constexpr std::int32_t lib = 2;
    const std::string listName = std::string("System.Collections.Generic.List`1[[PersistantData+Pair, ") + libraryName + "]]";
    const auto n = static_cast<std::int32_t>(data.levelData.size());
    const std::int32_t capacity = capacityFor(data);

    Nrbf::Writer w;
    // An estimate that saves reallocations; the stream may grow beyond it.
    w.bytes().reserve(512 + 2 * listName.size() + 64 * static_cast<std::size_t>(n));
    w.header(1);
    w.library(lib, libraryName);

    w.classWithMembersAndTypes(1, kRootClass,
                               {Member{"levelData", TypeInfo::systemClass(listName)},
                                Member{"tutorialComplete", TypeInfo::primitiveOf(PrimitiveType::Boolean)},
                                Member{"powerups", TypeInfo::primitiveOf(PrimitiveType::Int32)}},
                               lib);
    // Refers ahead to the list written below. Values carry no names, so they must follow the order
    // of the member list just declared.
    w.reference(3);
    w.boolean(data.tutorialComplete);
    w.i32(data.powerups);

    w.systemClassWithMembersAndTypes(3, listName,
                                     {Member{"_items", TypeInfo::userClass(std::string(kPairArrayClass), lib)},
                                      Member{"_size", TypeInfo::primitiveOf(PrimitiveType::Int32)},
                                      Member{"_version", TypeInfo::primitiveOf(PrimitiveType::Int32)}});
    w.reference(4);
    w.i32(n);
    w.i32(data.levelDataVersion);

    // The array is declared with the full capacity, so the references and nulls after it must add
    // up to exactly that number: 3 pairs at capacity 4 give three references and one null.
    w.binaryArray(4, Nrbf::ArrayKind::Single, {capacity}, {}, TypeInfo::userClass(std::string(kPairClass), lib));
    constexpr std::int32_t firstPair = 5;
    for (std::int32_t i = 0; i < n; ++i) w.reference(firstPair + i);
    w.nulls(static_cast<std::uint32_t>(capacity - n));

    // Ids as the serialiser hands them out: the pairs first, then per pair its record and its key.
    std::int32_t next = firstPair + n;
    // With 3 pairs, the pairs have ids 5 to 7, the records 8, 10 and 12, and the keys 9, 11 and
    // 13.
    const std::int32_t firstLevel = next;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto& p = data.levelData[static_cast<std::size_t>(i)];
        const std::int32_t levelId = next++;
        const std::int32_t keyId = next++;
        // The first pair carries the class description; later ones name its id and repeat no
        // member names or types.
        if (i == 0) {
            w.classWithMembersAndTypes(firstPair, kPairClass,
                                       {Member{"value", TypeInfo::userClass(std::string(kLevelClass), lib)},
                                        Member{"key", TypeInfo::string()}},
                                       lib);
        } else {
            w.classWithId(firstPair + i, firstPair);
        }
        // The record is a reference to an object written in the next loop, while the key's text is
        // written in place under its own id.
        w.reference(levelId);
        w.string(keyId, p.key);
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const auto& ld = data.levelData[static_cast<std::size_t>(i)].value;
        // Must give the id handed out in the loop above, where each pair took two: for 3 pairs and
        // i = 1 this is 8 + 2 = 10.
        const std::int32_t levelId = firstLevel + 2 * i;
        if (i == 0) {
            w.classWithMembersAndTypes(levelId, kLevelClass,
                                       {Member{"bossID", TypeInfo::string()},
                                        Member{"bossdefeated", TypeInfo::primitiveOf(PrimitiveType::Boolean)},
                                        Member{"highscore", TypeInfo::primitiveOf(PrimitiveType::Int32)},
                                        Member{"tries", TypeInfo::primitiveOf(PrimitiveType::Int32)}},
                                       lib);
        } else {
            w.classWithId(levelId, firstLevel);
        }
        // Boss names go on with the ids after the last key, from 14 with 3 pairs. A null uses up
        // no id, so later names move up.
        if (ld.bossID) {
            w.string(next++, *ld.bossID);
        } else {
            w.null();
        }
        w.boolean(ld.bossdefeated);
        w.i32(ld.highscore);
        w.i32(ld.tries);
    }
    // The end record closes the stream, so it has to come after the last level record.
    w.end();
    return w.take();
}

}  // namespace Quarn::SaveFormat
