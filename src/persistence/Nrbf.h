#pragma once
// MS-NRBF (the .NET binary object-graph format): a bounded parser that turns a
// stream into a table of objects, and a writer of single records.
//
// The parser knows nothing about the classes it reads; callers bind the object
// table to their own types (see SaveFormat.h). It never trusts a length or a
// count it reads: every one is checked against the bytes left and against the
// hard limits below before anything is allocated, nesting is bounded, and runs
// of nulls are kept as runs, so memory stays proportional to the input size.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Quarn::Nrbf {

/// Hard limits of the parser.
inline constexpr std::size_t kMaxInputBytes = 1u << 20;   ///< larger inputs are refused outright
inline constexpr std::int64_t kMaxArrayItems = 1 << 20;   ///< slots of one array, nulls included
inline constexpr std::int32_t kMaxMembers = 4096;         ///< members of one class record
inline constexpr std::int32_t kMaxRank = 32;              ///< dimensions of one array
inline constexpr int kMaxDepth = 16;                      ///< records nested inside member or item slots

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class ArrayKind : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

const char* binaryTypeName(BinaryType t);
/// A name read from a stream, made fit for a one-line message: control bytes escaped, long names cut.
std::string printable(std::string_view name);
const char* primitiveTypeName(PrimitiveType t);

/// The declared type of a member or of an array's items.
struct TypeInfo {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  ///< Primitive and PrimitiveArray
    std::string className;                          ///< SystemClass and Class
    std::int32_t libraryId = 0;                     ///< Class

    static TypeInfo primitiveOf(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static TypeInfo string() { return {BinaryType::String, PrimitiveType::None, {}, 0}; }
    static TypeInfo object() { return {BinaryType::Object, PrimitiveType::None, {}, 0}; }
    static TypeInfo systemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0}; }
    static TypeInfo userClass(std::string name, std::int32_t lib) { return {BinaryType::Class, PrimitiveType::None, std::move(name), lib}; }
    /// "Int32", "String", "class PersistantData+Pair[]" and so on, for messages.
    std::string describe() const;
};

/// A class's name, members and their types, shared by every object of that class in a stream.
struct ClassMeta {
    std::string name;
    std::int32_t libraryId = 0;  ///< 0 for a system class
    std::vector<std::string> members;
    std::vector<TypeInfo> types;
    bool typesInStream = false;  ///< false: the types came from the caller's lookup
};

/// One member or array slot.
struct Value {
    enum class Kind : std::uint8_t { Null, Reference, Primitive };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;  ///< Primitive
    std::int32_t id = 0;                            ///< Reference: the object's id
    std::uint32_t nulls = 1;                        ///< Null: how many slots this run covers
    std::uint64_t bits = 0;                         ///< Primitive: the raw value (Decimal: 0)
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::size_t offset = 0;  ///< where its record starts in the input
    // Class
    std::size_t meta = 0;  ///< index into Graph::classes
    std::vector<Value> values;  ///< Class: one per member; Array: the items, runs of nulls kept as one value
    // String
    std::string text;
    // Array
    RecordType arrayRecord = RecordType::BinaryArray;
    ArrayKind arrayKind = ArrayKind::Single;
    std::int32_t rank = 1;
    std::int64_t length = 0;  ///< number of slots
    TypeInfo itemType;
};

/// The object table of one stream.
struct Graph {
    std::int32_t rootId = 0;
    std::vector<ClassMeta> classes;
    std::vector<Object> objects;
    std::unordered_map<std::int32_t, std::size_t> byId;
    std::unordered_map<std::int32_t, std::string> libraries;
    std::size_t endOffset = 0;  ///< the byte after MessageEnd; anything behind it is ignored

    const Object* find(std::int32_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &objects[it->second];
    }
    const ClassMeta& classOf(const Object& o) const { return classes[o.meta]; }
    /// The value of a member by name, or nullptr when the class has no such member.
    const Value* member(const Object& o, std::string_view name) const;
};

/// Supplies member types for ClassWithMembers / SystemClassWithMembers records, which carry
/// none: false when the member is not known.
using MemberTypeLookup = std::function<bool(const std::string& className, const std::string& member, TypeInfo& out)>;

/// Parses one stream from `data`. On failure returns false with a one-line reason that starts
/// with the byte offset ("byte 482: ..."). Bytes after MessageEnd are not looked at.
bool parse(const std::uint8_t* data, std::size_t size, const MemberTypeLookup& lookup, Graph& out, std::string& error);

/// Appends records to a byte buffer. It writes exactly what it is asked to; the order of
/// records and the ids are the caller's business.
class Writer {
public:
    struct Member {
        std::string name;
        TypeInfo type;
    };

    std::vector<std::uint8_t>& bytes() { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

    void header(std::int32_t rootId, std::int32_t headerId = -1, std::int32_t major = 1, std::int32_t minor = 0);
    void library(std::int32_t id, std::string_view name);
    void classWithMembersAndTypes(std::int32_t id, std::string_view name, const std::vector<Member>& members, std::int32_t libraryId);
    void systemClassWithMembersAndTypes(std::int32_t id, std::string_view name, const std::vector<Member>& members);
    void classWithMembers(std::int32_t id, std::string_view name, const std::vector<std::string>& members, std::int32_t libraryId);
    void systemClassWithMembers(std::int32_t id, std::string_view name, const std::vector<std::string>& members);
    void classWithId(std::int32_t id, std::int32_t metadataId);
    void string(std::int32_t id, std::string_view text);
    void reference(std::int32_t id);
    void null();
    /// A run of `count` nulls in the shortest form: ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple.
    void nulls(std::uint32_t count);
    void nullMultiple256(std::uint8_t count);
    void nullMultiple(std::int32_t count);
    /// BinaryArray; lowerBounds are written only for the offset kinds.
    void binaryArray(std::int32_t id, ArrayKind kind, const std::vector<std::int32_t>& lengths,
                     const std::vector<std::int32_t>& lowerBounds, const TypeInfo& itemType);
    void arraySingleObject(std::int32_t id, std::int32_t length);
    void arraySingleString(std::int32_t id, std::int32_t length);
    void arraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);
    void memberPrimitiveTyped(PrimitiveType type, std::uint64_t bits);
    void end();

    // Raw values (untyped primitives and record fields).
    void u8(std::uint8_t v) { out_.push_back(v); }
    void boolean(bool v) { out_.push_back(v ? 1 : 0); }
    void i32(std::int32_t v);
    void i64(std::int64_t v);
    /// The raw bytes of a fixed-size primitive (not Char or Decimal).
    void primitive(PrimitiveType type, std::uint64_t bits);
    void lengthPrefixed(std::string_view text);

private:
    void classInfo(std::int32_t id, std::string_view name, std::size_t count);
    void memberTypes(const std::vector<Member>& members);
    void additionalInfo(const TypeInfo& t);
    std::vector<std::uint8_t> out_;
};

}  // namespace Quarn::Nrbf
