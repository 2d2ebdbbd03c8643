/*
 * Reads and writes the .NET binary serialization format (MS-NRBF) as plain data, without creating
 * the serialized types. parse() runs a Parser once over a buffer and fills a Graph with objects,
 * class metadata, libraries and an index by id. The parser recurses from value() into the class,
 * array and string readers, because a record can stand inside another record's slot, and checks
 * references after the end record. A failure travels as a ParseError up to parse(), which turns it
 * into text. Writer emits the same records call by call and leaves their order and counts to its
 * caller.
 */
#include "persistence/Nrbf.h"

#include <cstring>
#include <exception>
#include <unordered_set>

namespace Quarn::Nrbf {

const char* binaryTypeName(BinaryType t) {
    switch (t) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    // Reached only by a value outside the enum, which a cast can produce.
    return "?";
}

const char* primitiveTypeName(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::None: return "none";
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    }
    return "?";
}

// Makes a name from the input fit for a one-line message: at most 80 bytes are kept and control
// characters become escapes. Backslashes pass unchanged, so the result cannot be turned back into
// the name.
std::string printable(std::string_view name) {
    constexpr std::size_t kMax = 80;
    std::string out;
    std::size_t n = name.size();
    bool cut = false;
    if (n > kMax) {
        // If byte 80 continues a character, the loop steps back to its first byte: a two-byte
        // character at bytes 79 and 80 gives n = 79 and is dropped whole.
        n = kMax;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // not inside a character
        cut = true;
    }
    static const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Bytes beyond the kept part count as 0, which matches none of the sequences below.
        const auto next = i + 1 < n ? static_cast<unsigned char>(name[i + 1]) : 0;
        const auto third = i + 2 < n ? static_cast<unsigned char>(name[i + 2]) : 0;
        if ((c == 0xC2 && next >= 0x80 && next <= 0x9F) || (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9))) {
            out += "\\u";  // C1 controls and the line/paragraph separators
            out += c == 0xC2 ? "00" : "20";
            // For C2 the second byte equals the code, so C2 85 gives 0085. E2 80 A8 gives 0x28
            // after the "20", which is U+2028.
            const unsigned low = c == 0xC2 ? next : third - 0xA8 + 0x28;
            out += hex[low >> 4];
            out += hex[low & 15];
            // Skips the rest of the sequence; the loop's own step takes its first byte.
            i += c == 0xC2 ? 1 : 2;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) out += "...";
    return out;
}

// Names the type for the mismatch message of Parser::value(). Class names come from the input, so
// they go through printable().
std::string TypeInfo::describe() const {
    switch (type) {
    case BinaryType::Primitive: return primitiveTypeName(primitive);
    case BinaryType::PrimitiveArray: return std::string(primitiveTypeName(primitive)) + "[]";
    case BinaryType::SystemClass: return "system class " + printable(className);
    case BinaryType::Class: return "class " + printable(className);
    default: return binaryTypeName(type);
    }
}

// Pairs the metadata's names with the object's values by index. Null means an object that is not a
// class, or a name it does not have. The pointer goes into the object's own values and lasts only
// while they stay unchanged.
const Value* Graph::member(const Object& o, std::string_view name) const {
    if (o.kind != Object::Kind::Class) return nullptr;
    const ClassMeta& c = classes[o.meta];
    for (std::size_t i = 0; i < c.members.size() && i < o.values.size(); ++i) {
        if (c.members[i] == name) return &o.values[i];
    }
    return nullptr;
}

namespace {

// Carries a failure from any depth of the parser to parse(); offset is the byte position put in
// front of the message.
struct ParseError : std::exception {
    std::size_t offset;
    std::string message;
    ParseError(std::size_t at, std::string m) : offset(at), message(std::move(m)) {}
};

/// Size of a fixed-size primitive, 0 for the variable-size ones (Char, Decimal), -1 if invalid.
int primitiveSize(std::uint8_t p) {
    switch (static_cast<PrimitiveType>(p)) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // primitiveValue() finds their length while reading: a Char is one UTF-8 character, a Decimal
    // a string with its length in front.
    case PrimitiveType::Char:
    case PrimitiveType::Decimal: return 0;
    // None ends up here too, so an input cannot name it as a type.
    default: return -1;
    }
}

/// Length of the UTF-8 sequence at p (at most `left` bytes), 0 if it is not valid UTF-8.
std::size_t utf8Sequence(const std::uint8_t* p, std::size_t left) {
    // Read without a check: the caller must have at least one byte left.
    const std::uint8_t b0 = p[0];
    if (b0 < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    // C0 and C1 could only begin overlong forms, so they are not accepted as first bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (left < n) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms and surrogate halves: ED A0 80 decodes to 0xD800.
    if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    // Refuses overlong forms and codes past the end of Unicode: F4 90 80 80 decodes to 0x110000.
    if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return n;
}

// Goes from character to character and passes on the bytes that remain, so one cut off at the end
// fails. An empty range is valid.
bool validUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t k = utf8Sequence(p + i, n - i);
        if (k == 0) return false;
        i += k;
    }
    return true;
}

// Where a value stands. A run of nulls fills several places at once, so value() accepts it only
// for an Item; a member has exactly one value.
enum class Slot { Member, Item };

// One pass over one buffer, with pos_ moving only forward. The graph is filled in place, so a
// failure leaves it half done for parse() to clear. Neither the data nor the lookup is copied;
// both must outlive run().
class Parser {
public:
    Parser(const std::uint8_t* data, std::size_t size, const MemberTypeLookup& lookup, Graph& g)
        : data_(data), size_(size), lookup_(lookup), g_(g) {}

    // Reads the header, then top-level records up to the end record, then makes the checks that
    // need the whole graph. Bytes after the end record are no error; endOffset tells the caller
    // where reading stopped.
    void run() {
        if (size_ > kMaxInputBytes) {
            fail(0, "input is " + std::to_string(size_) + " bytes, more than the limit of " + std::to_string(kMaxInputBytes));
        }
        if (size_ == 0) fail(0, "empty input");
        std::size_t at = pos_;
        if (u8() != 0) fail(at, "not an MS-NRBF stream (the first byte is not a serialization header)");
        g_.rootId = i32();
        (void)i32();  // header id: unused
        std::int32_t major = i32();
        std::int32_t minor = i32();
        if (major != 1 || minor != 0) {
            fail(at, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        for (;;) {
            at = pos_;
            if (left() == 0) fail(at, "input ends before the end record");
            std::uint8_t rt = u8();
            if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                library(at);
                continue;
            }
            if (isClassRecord(rt) || isArrayRecord(rt) || rt == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
                objectRecord(rt, at, 0);
                continue;
            }
            // References, nulls and typed primitives have meaning only inside a slot, so they end
            // up here.
            fail(at, "record type " + std::to_string(rt) + " (" + recordName(rt) + ") is not allowed at the top level");
        }
        g_.endOffset = pos_;
        // Byte 1 is where the root id stands, just after the header's type byte.
        if (g_.rootId == 0) fail(1, "root id 0");
        const Object* root = g_.find(g_.rootId);
        if (!root) fail(1, "root id " + std::to_string(g_.rootId) + " is never defined");
        if (root->kind != Object::Kind::Class) fail(root->offset, "root object " + std::to_string(g_.rootId) + " is not a class object");
        // A reference may point forward to an object defined later, so it can be checked only now.
        // The stored offset lets the message point at the reference itself.
        for (const auto& [id, at2] : refs_) {
            if (!g_.find(id)) fail(at2, "reference to object id " + std::to_string(id) + ", which is never defined");
        }
    }

private:
    [[noreturn]] void fail(std::size_t at, std::string message) { throw ParseError(at, std::move(message)); }

    static bool isClassRecord(std::uint8_t rt) { return rt >= 1 && rt <= 5; }
    static bool isArrayRecord(std::uint8_t rt) { return rt == 7 || (rt >= 15 && rt <= 17); }
    // The table is indexed by the record byte, so 9 gives MemberReference. Its order must stay as
    // it is; 18 to 20 have no name and come out as "unknown".
    static const char* recordName(std::uint8_t rt) {
        static const char* names[] = {"SerializedStreamHeader", "ClassWithId", "SystemClassWithMembers", "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes", "ClassWithMembersAndTypes", "BinaryObjectString",
                                      "BinaryArray", "MemberPrimitiveTyped", "MemberReference", "ObjectNull", "MessageEnd",
                                      "BinaryLibrary", "ObjectNullMultiple256", "ObjectNullMultiple", "ArraySinglePrimitive",
                                      "ArraySingleObject", "ArraySingleString"};
        if (rt < sizeof names / sizeof names[0]) return names[rt];
        if (rt == 21) return "MethodCall";
        if (rt == 22) return "MethodReturn";
        return "unknown";
    }

    // Cannot wrap, because pos_ is advanced only after a check against the bytes left.
    std::size_t left() const { return size_ - pos_; }
    // Compares with what is left instead of adding n to pos_, so a huge n cannot overflow the sum.
    void need(std::size_t n) {
        if (left() < n) fail(pos_, "input ends inside a record (" + std::to_string(n) + " bytes needed, " + std::to_string(left()) + " left)");
    }
    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    // Reads up to 8 bytes, lowest first: 2C 01 00 00 gives 300. Building the value with shifts
    // makes it independent of the machine's byte order.
    std::uint64_t raw(int n) {
        need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw(4))); }

    // Reads a string behind its byte length. The length comes in groups of seven bits, lowest
    // first, and a set high bit means another byte follows: AC 02 gives 44 + (2 << 7) = 300. The
    // argument only names the string in messages.
    std::string lps(const char* what) {
        const std::size_t at = pos_;
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = u8();
            if (i == 4 && (b & 0x80)) fail(at, std::string("length of ") + what + " is longer than 5 bytes");
            // The fifth byte lands at bit 28, which leaves room for three bits below 2^31.
            if (i == 4 && b > 0x07) fail(at, std::string("length of ") + what + " is larger than 2^31-1");
            len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Must come before the UTF-8 check and the copy, so a false length neither reads past the
        // input nor allocates memory for bytes that are not there.
        if (len > left()) {
            fail(at, std::string("length of ") + what + " (" + std::to_string(len) + " bytes) runs past the end of the input (" +
                         std::to_string(left()) + " bytes left)");
        }
        const std::uint8_t* p = data_ + pos_;
        if (!validUtf8(p, len)) fail(at, std::string(what) + " is not valid UTF-8");
        pos_ += len;
        return std::string(reinterpret_cast<const char*>(p), len);
    }

    // Refuses a byte that primitiveSize() does not know, so later code can count on a size of 0 or
    // more.
    PrimitiveType primitiveType(std::size_t at, std::uint8_t p) {
        if (primitiveSize(p) < 0) fail(at, "invalid primitive type " + std::to_string(p));
        return static_cast<PrimitiveType>(p);
    }

    // Keeps the raw bits and leaves their meaning to the reader: a Single of 1.0 is stored as
    // 0x3F800000, and an Int32 of -1 as 0xFFFFFFFF, without sign extension.
    Value primitiveValue(PrimitiveType p) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = p;
        const std::size_t at = pos_;
        int n = primitiveSize(static_cast<std::uint8_t>(p));
        if (n > 0) {
            v.bits = raw(n);
        } else if (p == PrimitiveType::Char) {
            need(1);
            std::size_t k = utf8Sequence(data_ + pos_, left());
            if (k == 0) fail(at, "Char value is not one valid UTF-8 character");
            std::uint64_t cp = 0;
            // Packs the UTF-8 bytes, not the code point, with the first byte on top: C3 A9 becomes
            // 0xC3A9. Writer::primitive() unpacks the same form.
            for (std::size_t i = 0; i < k; ++i) cp = (cp << 8) | data_[pos_ + i];
            v.bits = cp;
            pos_ += k;
        } else {
            (void)lps("Decimal value");
        }
        // For a Decimal only the kind and type are set; its text is read to get past it and is not
        // kept.
        return v;
    }

    // The type byte has been read by the caller, and at is its offset, so messages point to the
    // start of the record. The other record readers follow the same convention.
    void library(std::size_t at) {
        std::int32_t id = i32();
        if (id <= 0) fail(at, "library id " + std::to_string(id) + " is not positive");
        std::string name = lps("library name");
        if (!g_.libraries.emplace(id, std::move(name)).second) fail(at, "library id " + std::to_string(id) + " is defined twice");
    }

    // Unlike an object reference, a library id may not point forward.
    void requireLibrary(std::size_t at, std::int32_t id) {
        if (!g_.libraries.count(id)) fail(at, "library id " + std::to_string(id) + " is not defined before its use");
    }

    // Reads what follows a type byte: a primitive type, a class name, a class name with its
    // library id, or nothing. Writer::additionalInfo() must write the same layout.
    TypeInfo additionalInfo(BinaryType t) {
        TypeInfo info;
        info.type = t;
        const std::size_t at = pos_;
        switch (t) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: info.primitive = primitiveType(at, u8()); break;
        case BinaryType::SystemClass: info.className = lps("system class name"); break;
        case BinaryType::Class:
            info.className = lps("class name");
            info.libraryId = i32();
            requireLibrary(at, info.libraryId);
            break;
        default: break;
        }
        return info;
    }

    BinaryType binaryType(std::size_t at, std::uint8_t b) {
        if (b > 7) fail(at, "invalid member type " + std::to_string(b));
        return static_cast<BinaryType>(b);
    }

    // Reads and checks an id but does not enter it; addObject() does that. Class records may have
    // negative ids, arrays and strings may not. A MemberReference must be positive, so it cannot
    // name an object with a negative id.
    std::int32_t newObjectId(std::size_t at, bool mayBeNegative) {
        std::int32_t id = i32();
        if (id == 0 || (!mayBeNegative && id < 0)) fail(at, "invalid object id " + std::to_string(id));
        if (g_.byId.count(id)) fail(at, "object id " + std::to_string(id) + " is defined twice");
        return id;
    }

    // Returns an index because the list keeps growing while nested records are read.
    std::size_t addObject(Object o) {
        std::size_t index = g_.objects.size();
        g_.byId.emplace(o.id, index);
        g_.objects.push_back(std::move(o));
        return index;
    }

    /// A class, array or string record whose type byte `rt` has been read; returns its id.
    std::int32_t objectRecord(std::uint8_t rt, std::size_t at, int depth) {
        // value() adds one for each record inside a slot, so this limit bounds the recursion and
        // with it the stack.
        if (depth > kMaxDepth) fail(at, "records nested deeper than " + std::to_string(kMaxDepth));
        if (isClassRecord(rt)) return classRecord(static_cast<RecordType>(rt), at, depth);
        if (isArrayRecord(rt)) return arrayRecord(static_cast<RecordType>(rt), at, depth);
        // Only the string record is left here, since callers pass no bytes other than class, array
        // and string records.
        Object o;
        o.kind = Object::Kind::String;
        o.offset = at;
        o.id = newObjectId(at, false);
        o.text = lps("string");
        std::int32_t id = o.id;
        addObject(std::move(o));
        return id;
    }

    // ClassWithId borrows the metadata of an earlier class object; the other four records bring
    // their own names, and types from the stream or the lookup. The object is entered before its
    // members are read, so records nested in it can already build on its metadata.
    std::int32_t classRecord(RecordType rt, std::size_t at, int depth) {
        Object o;
        o.kind = Object::Kind::Class;
        o.offset = at;
        if (rt == RecordType::ClassWithId) {
            o.id = newObjectId(at, true);
            std::int32_t metaId = i32();
            auto it = classById_.find(metaId);
            if (it == classById_.end()) {
                fail(at, "ClassWithId refers to class metadata id " + std::to_string(metaId) + ", which no earlier record defines");
            }
            o.meta = it->second;
        } else {
            o.id = newObjectId(at, true);
            ClassMeta meta;
            meta.name = lps("class name");
            std::int32_t count = i32();
            // Every name takes at least its length byte, so a count above the bytes left cannot be
            // true. The check also bounds the reserve() calls below.
            if (count < 0 || count > kMaxMembers || static_cast<std::size_t>(count) > left()) {
                fail(at, "class " + printable(meta.name) + " has an impossible member count " + std::to_string(count));
            }
            meta.members.reserve(static_cast<std::size_t>(count));
            std::unordered_set<std::string> seen;
            for (std::int32_t i = 0; i < count; ++i) {
                std::string name = lps("member name");
                if (!seen.insert(name).second) fail(at, "class " + printable(meta.name) + " names member " + printable(name) + " twice");
                meta.members.push_back(std::move(name));
            }
            const bool withTypes = rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::SystemClassWithMembersAndTypes;
            if (withTypes) {
                need(static_cast<std::size_t>(count));
                std::vector<BinaryType> kinds;
                kinds.reserve(static_cast<std::size_t>(count));
                // All type bytes come first and the details after them: for an Int32 and a String
                // member the input holds Primitive, String, then Int32. One loop over both would
                // read the wrong bytes.
                for (std::int32_t i = 0; i < count; ++i) kinds.push_back(binaryType(pos_, u8()));
                meta.types.reserve(kinds.size());
                for (BinaryType k : kinds) meta.types.push_back(additionalInfo(k));
                meta.typesInStream = true;
            } else {
                // Without types in the input the size of a member's value is unknown, so an
                // unanswered lookup has to end the parse.
                for (const auto& m : meta.members) {
                    TypeInfo t;
                    if (!lookup_ || !lookup_(meta.name, m, t)) {
                        fail(at, "class " + printable(meta.name) + " is written without member types and member " + printable(m) + " is unknown");
                    }
                    meta.types.push_back(std::move(t));
                }
            }
            if (rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::ClassWithMembers) {
                meta.libraryId = i32();
                requireLibrary(at, meta.libraryId);
            }
            o.meta = g_.classes.size();
            g_.classes.push_back(std::move(meta));
        }
        // ClassWithId names an object, not a metadata entry, so each class object's id becomes a
        // key, even one that borrowed its own metadata. It must be entered before the members,
        // which may hold objects of the same class.
        classById_.emplace(o.id, o.meta);
        const std::size_t count = g_.classes[o.meta].members.size();
        const std::int32_t id = o.id;
        const std::size_t meta = o.meta;
        const std::size_t index = addObject(std::move(o));
        std::vector<Value> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A copy, because reading the value can add to the class list and move its entries.
            TypeInfo t = g_.classes[meta].types[i];
            values.push_back(value(t, Slot::Member, depth));
        }
        // Looked up again by index, since nested records may have grown the object list in the
        // meantime.
        g_.objects[index].values = std::move(values);
        return id;
    }

    // Reads the shape and the item type, then the items. Several dimensions are flattened into one
    // list: 2 by 3 is read as 6 places.
    std::int32_t arrayRecord(RecordType rt, std::size_t at, int depth) {
        Object o;
        o.kind = Object::Kind::Array;
        o.offset = at;
        o.arrayRecord = rt;
        o.id = newObjectId(at, false);
        if (rt == RecordType::BinaryArray) {
            std::uint8_t kind = u8();
            if (kind > 5) fail(at, "invalid array kind " + std::to_string(kind));
            o.arrayKind = static_cast<ArrayKind>(kind);
            o.rank = i32();
            if (o.rank < 1 || o.rank > kMaxRank) fail(at, "array rank " + std::to_string(o.rank) + " is out of range");
            std::int64_t total = 1;
            for (std::int32_t i = 0; i < o.rank; ++i) {
                std::int32_t len = i32();
                if (len < 0) fail(at, "negative array length " + std::to_string(len));
                // The limit is checked after each factor, before the product can grow further. A
                // length of 0 makes the whole array empty.
                total *= len;
                if (total > kMaxArrayItems) {
                    fail(at, "array of more than " + std::to_string(kMaxArrayItems) + " items (the limit)");
                }
            }
            // These kinds carry one lower bound per dimension; they are read to get past them and
            // are not kept.
            if (kind >= 3) {
                for (std::int32_t i = 0; i < o.rank; ++i) (void)i32();
            }
            o.length = total;
            o.itemType = additionalInfo(binaryType(pos_, u8()));
        } else {
            std::int32_t len = i32();
            if (len < 0) fail(at, "negative array length " + std::to_string(len));
            if (len > kMaxArrayItems) fail(at, "array of " + std::to_string(len) + " items, more than the limit of " + std::to_string(kMaxArrayItems));
            o.length = len;
            if (rt == RecordType::ArraySinglePrimitive) {
                o.itemType = TypeInfo::primitiveOf(primitiveType(at, u8()));
            } else if (rt == RecordType::ArraySingleString) {
                o.itemType = TypeInfo::string();
            } else {
                o.itemType = TypeInfo::object();
            }
        }
        if (o.itemType.type == BinaryType::Primitive) {
            // Every primitive item takes at least one byte: a length beyond the bytes left is a lie.
            int n = primitiveSize(static_cast<std::uint8_t>(o.itemType.primitive));
            // Ten Int32 items need 40 bytes. A Char or Decimal has no fixed size and counts as one
            // byte.
            std::uint64_t least = static_cast<std::uint64_t>(o.length) * static_cast<std::uint64_t>(n > 0 ? n : 1);
            if (least > left()) fail(at, "array of " + std::to_string(o.length) + " primitive items is longer than the input");
        }
        const TypeInfo itemType = o.itemType;
        const std::int64_t length = o.length;
        const std::int32_t id = o.id;
        const std::size_t index = addObject(std::move(o));
        // Nothing is reserved: a few bytes of null runs can cover a long array, so the length says
        // little about how many entries will come.
        std::vector<Value> items;
        std::int64_t filled = 0;
        while (filled < length) {
            std::size_t itemAt = pos_;
            Value v = value(itemType, Slot::Item, depth);
            // A null run stays one entry for several places, so the list can be shorter than the
            // array's length. Code that looks for a position has to add up the runs.
            std::int64_t n = v.kind == Value::Kind::Null ? v.nulls : 1;
            if (n > length - filled) {
                fail(itemAt, "a run of " + std::to_string(n) + " nulls overruns the array (" + std::to_string(length - filled) + " slots left)");
            }
            filled += n;
            // A short run may have a count of 0; it fills no place and is not stored, but its
            // bytes are used up, so the loop still ends.
            if (n > 0) items.push_back(v);
        }
        g_.objects[index].values = std::move(items);
        return id;
    }

    /// One member or item slot of declared type `t`.
    Value value(const TypeInfo& t, Slot slot, int depth) {
        // A slot declared primitive holds bare bytes with no record type in front.
        if (t.type == BinaryType::Primitive) return primitiveValue(t.primitive);
        // Only a library record starts another turn. A break below leaves the switch, not the
        // loop, and so reaches the fail() at the end.
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t rt = u8();
            Value v;
            switch (static_cast<RecordType>(rt)) {
            case RecordType::MemberReference: {
                std::int32_t id = i32();
                if (id <= 0) fail(at, "reference to invalid object id " + std::to_string(id));
                refs_.emplace_back(id, at);
                v.kind = Value::Kind::Reference;
                v.id = id;
                return v;
            }
            // A default-made Value is already the null.
            case RecordType::ObjectNull: return v;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (slot != Slot::Item) fail(at, std::string(recordName(rt)) + " outside an array");
                if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                    v.nulls = u8();
                } else {
                    std::int32_t n = i32();
                    if (n <= 0) fail(at, "run of " + std::to_string(n) + " nulls");
                    v.nulls = static_cast<std::uint32_t>(n);
                }
                return v;
            }
            case RecordType::BinaryObjectString:
                if (t.type != BinaryType::String && t.type != BinaryType::Object) break;
                v.kind = Value::Kind::Reference;
                // An object written in place is filed like a top-level one and the slot gets its
                // id, so readers follow it just like a MemberReference.
                v.id = objectRecord(rt, at, depth + 1);
                return v;
            case RecordType::MemberPrimitiveTyped: {
                if (t.type != BinaryType::Object && t.type != BinaryType::SystemClass && t.type != BinaryType::ObjectArray) break;
                // The type comes from the record here, because the slot's declared type does not
                // name a primitive.
                PrimitiveType p = primitiveType(at, u8());
                return primitiveValue(p);
            }
            case RecordType::BinaryLibrary: {
                library(at);
                // A library may stand just before the inline class record that uses it.
                std::size_t next = pos_;
                // Only looks at the byte; the next turn reads it as the record type. Asking for a
                // class record also means at most one library can precede a value.
                if (left() == 0 || !isClassRecord(data_[pos_])) fail(next, "a library record in a value slot is not followed by a class record");
                continue;
            }
            default:
                // A string slot accepts a string record, a reference or a null. In the other slots
                // the class found is not compared with the declared one, so readers must look at
                // the object's own metadata.
                if (t.type == BinaryType::String) break;
                if (isClassRecord(rt) || isArrayRecord(rt)) {
                    v.kind = Value::Kind::Reference;
                    v.id = objectRecord(rt, at, depth + 1);
                    return v;
                }
                break;
            }
            fail(at, "record type " + std::to_string(rt) + " (" + recordName(rt) + ") where a value of type " + t.describe() + " is expected");
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    const MemberTypeLookup& lookup_;
    Graph& g_;
    std::unordered_map<std::int32_t, std::size_t> classById_;  // object id of a class record -> its metadata
    std::vector<std::pair<std::int32_t, std::size_t>> refs_;  // references to check after the end record
};

}  // namespace

// Returns true with the graph filled, or false with it empty and an error such as "byte 0: empty
// input". On success the error text is left as it was.
bool parse(const std::uint8_t* data, std::size_t size, const MemberTypeLookup& lookup, Graph& out, std::string& error) {
    out = Graph{};
    try {
        Parser(data, size, lookup, out).run();
        return true;
    } catch (const ParseError& e) {
        error = "byte " + std::to_string(e.offset) + ": " + e.message;
    } catch (const std::bad_alloc&) {
        // Exceptions of other kinds, such as one thrown by the lookup, pass through to the caller.
        error = "out of memory";
    }
    out = Graph{};
    return false;
}

// ---- Writer ----

void Writer::i32(std::int32_t v) {
    // Shifting the unsigned pattern writes the low byte first, as Parser::raw() expects: -2
    // becomes FE FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void Writer::i64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Takes bits in the form Parser::primitiveValue() stores, so parsed values can be written back as
// they are. Fixed-size types write their low bytes; None has size -1 and writes nothing.
void Writer::primitive(PrimitiveType type, std::uint64_t bits) {
    int n = primitiveSize(static_cast<std::uint8_t>(type));
    if (type == PrimitiveType::Char) {
        // bits hold the UTF-8 bytes, most significant first.
        bool started = false;
        for (int i = 3; i >= 0; --i) {
            auto b = static_cast<std::uint8_t>(bits >> (8 * i));
            // Skips leading zero bytes but always writes the last one: 0xC3A9 gives C3 A9, and 0
            // gives a single 00.
            if (b || started || i == 0) {
                out_.push_back(b);
                started = true;
            }
        }
        return;
    }
    if (type == PrimitiveType::Decimal) {
        // Whatever the bits hold, a Decimal is written as the text 0, since the parser keeps no
        // digits.
        lengthPrefixed("0");
        return;
    }
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The counterpart of Parser::lps(): 300 bytes are announced as AC 02, and an empty text still
// writes one 00, hence the do loop. The text must be UTF-8 for the parser to accept it.
void Writer::lengthPrefixed(std::string_view text) {
    auto n = static_cast<std::uint32_t>(text.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out_.push_back(b);
    } while (n);
    out_.insert(out_.end(), text.begin(), text.end());
}

// Must be the first call. Parser::run() accepts only version 1.0 and a root id that names a class
// object.
void Writer::header(std::int32_t rootId, std::int32_t headerId, std::int32_t major, std::int32_t minor) {
    u8(0);
    i32(rootId);
    i32(headerId);
    i32(major);
    i32(minor);
}

// Has to come before the first record that uses the id.
void Writer::library(std::int32_t id, std::string_view name) {
    u8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    i32(id);
    lengthPrefixed(name);
}

// The shared start of the four records that describe a class; exactly count member names must
// follow.
void Writer::classInfo(std::int32_t id, std::string_view name, std::size_t count) {
    i32(id);
    lengthPrefixed(name);
    i32(static_cast<std::int32_t>(count));
}

void Writer::additionalInfo(const TypeInfo& t) {
    switch (t.type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: u8(static_cast<std::uint8_t>(t.primitive)); break;
    case BinaryType::SystemClass: lengthPrefixed(t.className); break;
    case BinaryType::Class:
        lengthPrefixed(t.className);
        i32(t.libraryId);
        break;
    default: break;
    }
}

// Two passes, because Parser::classRecord() reads all type bytes before the first detail.
void Writer::memberTypes(const std::vector<Member>& members) {
    for (const auto& m : members) u8(static_cast<std::uint8_t>(m.type.type));
    for (const auto& m : members) additionalInfo(m.type);
}

// Writes only the description. The caller then writes one value per member in the same order: bare
// bytes for primitive types, records for the others.
void Writer::classWithMembersAndTypes(std::int32_t id, std::string_view name, const std::vector<Member>& members, std::int32_t libraryId) {
    u8(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    classInfo(id, name, members.size());
    for (const auto& m : members) lengthPrefixed(m.name);
    memberTypes(members);
    i32(libraryId);
}

// A system class has no library id, so the member values follow straight after the types.
void Writer::systemClassWithMembersAndTypes(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
    u8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    classInfo(id, name, members.size());
    for (const auto& m : members) lengthPrefixed(m.name);
    memberTypes(members);
}

// Leaves the types out, so reading it back needs a lookup that knows every member.
void Writer::classWithMembers(std::int32_t id, std::string_view name, const std::vector<std::string>& members, std::int32_t libraryId) {
    u8(static_cast<std::uint8_t>(RecordType::ClassWithMembers));
    classInfo(id, name, members.size());
    for (const auto& m : members) lengthPrefixed(m);
    i32(libraryId);
}

void Writer::systemClassWithMembers(std::int32_t id, std::string_view name, const std::vector<std::string>& members) {
    u8(static_cast<std::uint8_t>(RecordType::SystemClassWithMembers));
    classInfo(id, name, members.size());
    for (const auto& m : members) lengthPrefixed(m);
}

// The second id is that of an earlier class object; the values follow in that object's member
// order.
void Writer::classWithId(std::int32_t id, std::int32_t metadataId) {
    u8(static_cast<std::uint8_t>(RecordType::ClassWithId));
    i32(id);
    i32(metadataId);
}

void Writer::string(std::int32_t id, std::string_view text) {
    u8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    i32(id);
    lengthPrefixed(text);
}

// The target may be written later, but it must be there before end().
void Writer::reference(std::int32_t id) {
    u8(static_cast<std::uint8_t>(RecordType::MemberReference));
    i32(id);
}

void Writer::null() { u8(static_cast<std::uint8_t>(RecordType::ObjectNull)); }

// Picks the shortest record: one null takes 1 byte, up to 255 take 2 and longer runs take 5. Runs
// of two or more belong in arrays; the parser refuses them for members.
void Writer::nulls(std::uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
        null();
    } else if (count < 256) {
        nullMultiple256(static_cast<std::uint8_t>(count));
    } else {
        nullMultiple(static_cast<std::int32_t>(count));
    }
}

void Writer::nullMultiple256(std::uint8_t count) {
    u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
    u8(count);
}

void Writer::nullMultiple(std::int32_t count) {
    u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
    i32(count);
}

// The rank is the number of lengths, and their product is the number of places to fill. Offset
// kinds need exactly one lower bound per length, because the parser reads that many; other kinds
// ignore them.
void Writer::binaryArray(std::int32_t id, ArrayKind kind, const std::vector<std::int32_t>& lengths,
                         const std::vector<std::int32_t>& lowerBounds, const TypeInfo& itemType) {
    u8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    i32(id);
    u8(static_cast<std::uint8_t>(kind));
    i32(static_cast<std::int32_t>(lengths.size()));
    for (auto l : lengths) i32(l);
    if (kind == ArrayKind::SingleOffset || kind == ArrayKind::JaggedOffset || kind == ArrayKind::RectangularOffset) {
        for (auto b : lowerBounds) i32(b);
    }
    u8(static_cast<std::uint8_t>(itemType.type));
    additionalInfo(itemType);
}

// The length counts places, not records: a run of 5 nulls fills five of them.
void Writer::arraySingleObject(std::int32_t id, std::int32_t length) {
    u8(static_cast<std::uint8_t>(RecordType::ArraySingleObject));
    i32(id);
    i32(length);
}

void Writer::arraySingleString(std::int32_t id, std::int32_t length) {
    u8(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    i32(id);
    i32(length);
}

// The items follow through primitive(), with no record type in front of them.
void Writer::arraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
    u8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    i32(id);
    i32(length);
    u8(static_cast<std::uint8_t>(type));
}

// For a primitive in a slot whose declared type is not primitive, such as Object; the type travels
// with the value.
void Writer::memberPrimitiveTyped(PrimitiveType type, std::uint64_t bits) {
    u8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
    u8(static_cast<std::uint8_t>(type));
    primitive(type, bits);
}

// Must be the last call: the parser stops at this record and refuses an input without it.
void Writer::end() { u8(static_cast<std::uint8_t>(RecordType::MessageEnd)); }

}  // namespace Quarn::Nrbf
