/*
 * Turns a PersistantData into the bytes of a .NET binary-formatter (NRBF) stream, in the many
 * shapes a GraphForm can ask for, so that tests can feed a reader both usual and odd graphs. The
 * Emitter works through a queue of jobs: a job writes one top-level record into its own chunk and
 * may queue further jobs for the objects it refers to. Once the queue is empty, the chunks are
 * joined between header and end record, in queue order or reversed. Beside it stand sample data
 * with edge values and helpers to load fixture files and to patch bytes.
 */
#include "GraphBuilder.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "persistence/SaveFormat.h"

namespace QuarnTest {

using Quarn::PersistantData;
using Quarn::Nrbf::ArrayKind;
using Quarn::Nrbf::PrimitiveType;
using Quarn::Nrbf::TypeInfo;
using Quarn::Nrbf::Writer;

namespace {

using Body = std::function<void(Writer&)>;
// Ties a member's name and type to the code that writes its value, so reordering the fields keeps
// both in step.
struct Field {
    Writer::Member member;
    Body value;
};

// Serves for one run: the chunks stay in place afterwards, so a second run would append to them.
class Emitter {
public:
    Emitter(const PersistantData& d, const GraphForm& f)
        : d_(d), f_(f), n_(static_cast<int>(d.levelData.size())), cap_(Quarn::SaveFormat::capacityFor(d)) {
        // The index of the pair whose records carry the full class description, which the others
        // then refer to. Reversing the chunks puts the last pair ahead of the others, so with five
        // pairs it is 4 instead of 0. Inline pairs sit in one chunk and keep their order, so 0
        // stays right there; the test on n_ avoids an index of -1.
        firstIndex_ = (f.definedBeforeUse && !f.inlineObjects && n_ > 0) ? n_ - 1 : 0;
    }

    std::vector<std::uint8_t> run() {
        queue_.push_back([this](Writer& w) { root(w); });
        // First in, first out: root, list, array, then the pairs, then their levels and keys. Jobs
        // add to the queue while it drains, so the loop ends when the last job has added nothing.
        while (!queue_.empty()) {
            Body job = std::move(queue_.front());
            queue_.pop_front();
            Writer w;
            job(w);
            chunks_.push_back(w.take());
        }
        // A job lands behind the one that queued it, so turning the chunks round puts the object a
        // slot refers to ahead of that reference. The bytes within a chunk keep their order.
        if (f_.definedBeforeUse) std::reverse(chunks_.begin(), chunks_.end());
        Writer out;
        // A rootId of 0 means the real root; another value lets the header name some other id.
        out.header(f_.rootId ? f_.rootId : id(1));
        out.library(f_.libraryId, f_.library);
        for (const auto& c : chunks_) out.bytes().insert(out.bytes().end(), c.begin(), c.end());
        out.end();
        return out.take();
    }

private:
    // Ids are laid out in blocks by the number of pairs. With five pairs and a stride of 1: root
    // 1, list 3, array 4, pairs 5 to 9, levels 10, 12 to 18, keys 11, 13 to 19, boss ids 20 to 24.
    // The extras start at 1001, so the blocks stay apart up to 249 pairs (last boss id 1000).
    std::int32_t id(int k) const { return k * f_.idStride; }
    std::int32_t listId() const { return id(3); }
    std::int32_t arrayId() const { return id(4); }
    std::int32_t pairId(int i) const { return id(5 + i); }
    std::int32_t levelId(int i) const { return id(5 + n_ + 2 * i); }
    std::int32_t keyId(int i) const { return id(6 + n_ + 2 * i); }
    std::int32_t bossId(int i) const { return id(5 + 3 * n_ + i); }
    std::int32_t extraId(int k) const { return id(1000 + k); }
    std::string listName() const { return "System.Collections.Generic.List`1[[PersistantData+Pair, " + f_.library + "]]"; }

    /// A slot holding object `objectId`: a reference plus a top-level record, or the record inline.
    void slot(Writer& w, std::int32_t objectId, Body body) {
        if (f_.inlineObjects) {
            body(w);
        } else {
            w.reference(objectId);
            // The body runs after the calling method has returned, so it must capture by value
            // whatever does not live as long as the Emitter.
            queue_.push_back(std::move(body));
        }
    }

    // Writes the record's head and then the values, with no separator between them. A nonzero
    // metadataId gives the short form, which repeats no names or types; name, system and lib then
    // go unused, and the fields must have the order of the record referred to.
    void classRecord(Writer& w, std::int32_t objId, const std::string& name, std::vector<Field> fields, bool system,
                     std::int32_t metadataId, std::int32_t lib) {
        // Must come before the member list is built, since that list and the values below are both
        // taken from this order.
        if (f_.reversedMembers) std::reverse(fields.begin(), fields.end());
        if (metadataId) {
            w.classWithId(objId, metadataId);
        } else {
            std::vector<Writer::Member> members;
            std::vector<std::string> names;
            for (const auto& fl : fields) {
                members.push_back(fl.member);
                names.push_back(fl.member.name);
            }
            // The untyped forms list only the member names, yet the same value writers run
            // afterwards.
            if (f_.untyped) {
                if (system) w.systemClassWithMembers(objId, name, names);
                else w.classWithMembers(objId, name, names, lib);
            } else {
                if (system) w.systemClassWithMembersAndTypes(objId, name, members);
                else w.classWithMembersAndTypes(objId, name, members, lib);
            }
        }
        for (auto& fl : fields) fl.value(w);
    }

    static TypeInfo prim(PrimitiveType p) { return TypeInfo::primitiveOf(p); }

    void root(Writer& w) {
        const std::int32_t lib = f_.libraryId;
        std::vector<Field> fields;
        fields.push_back({{"levelData", TypeInfo::systemClass(listName())},
                          [this](Writer& w2) { slot(w2, listId(), [this](Writer& w3) { list(w3); }); }});
        fields.push_back({{"tutorialComplete", prim(PrimitiveType::Boolean)}, [this](Writer& w2) {
                              // A nonzero tutorialByte goes out raw, so a Boolean can be given a
                              // byte other than 0 or 1; 0 means the real flag is used.
                              w2.u8(f_.tutorialByte ? f_.tutorialByte : (d_.tutorialComplete ? 1 : 0));
                          }});
        if (!f_.omitOptional) fields.push_back({{"powerups", prim(PrimitiveType::Int32)}, [this](Writer& w2) { w2.i32(d_.powerups); }});
        if (f_.extraMembers) addExtras(fields);
        if (f_.nestedArrays > 0) {
            fields.push_back({{"deep", TypeInfo::object()}, [this](Writer& w2) {
                                  // The single element of an array is the next array, and the null
                                  // fills the innermost: nestedArrays = 3 gives [[[null]]].
                                  for (int k = 0; k < f_.nestedArrays; ++k) w2.arraySingleObject(extraId(100 + k), 1);
                                  w2.null();
                              }});
        }
        classRecord(w, id(1), "PersistantData", std::move(fields), false, 0, lib);
    }

    // Adds members that the save data does not have, to bring in record and value kinds it would
    // not otherwise use: boxed values, arrays of several shapes, structs and a foreign class.
    void addExtras(std::vector<Field>& fields) {
        const std::int32_t lib = f_.libraryId;
        fields.push_back({{"extraBoxed", TypeInfo::object()},
                          [](Writer& w) { w.memberPrimitiveTyped(PrimitiveType::Int64, 0x1122334455667788ull); }});
        fields.push_back({{"extraString", TypeInfo::object()}, [this](Writer& w) { w.string(extraId(1), "extra"); }});
        fields.push_back({{"extraInts", {Quarn::Nrbf::BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0}}, [this](Writer& w) {
                              w.arraySinglePrimitive(extraId(2), 3, PrimitiveType::Int32);
                              w.i32(1);
                              w.i32(-2);
                              w.i32(3);
                          }});
        fields.push_back({{"extraNames", {Quarn::Nrbf::BinaryType::StringArray, PrimitiveType::None, {}, 0}}, [this](Writer& w) {
                              // The five elements are "a", a reference to the string of
                              // extraString, and three nulls.
                              w.arraySingleString(extraId(3), 5);
                              w.string(extraId(4), "a");
                              w.reference(extraId(1));
                              w.nulls(3);
                          }});
        fields.push_back({{"extraGrid", TypeInfo::systemClass("System.Int32[,]")}, [this](Writer& w) {
                              // Two by two makes four elements, so four values must follow.
                              w.binaryArray(extraId(5), ArrayKind::Rectangular, {2, 2}, {}, prim(PrimitiveType::Int32));
                              for (int k = 0; k < 4; ++k) w.i32(k);
                          }});
        fields.push_back({{"extraOffset", TypeInfo::systemClass("System.Byte[*]")}, [this](Writer& w) {
                              // Length 2 with a lower bound of 5: the two bytes have the indices 5
                              // and 6.
                              w.binaryArray(extraId(6), ArrayKind::SingleOffset, {2}, {5}, prim(PrimitiveType::Byte));
                              w.u8(7);
                              w.u8(8);
                          }});
        fields.push_back({{"extraJagged", {Quarn::Nrbf::BinaryType::ObjectArray, PrimitiveType::None, {}, 0}}, [this](Writer& w) {
                              // Two slots, one holding an Int16 array of its own and the other
                              // null.
                              w.binaryArray(extraId(7), ArrayKind::Jagged, {2}, {},
                                            {Quarn::Nrbf::BinaryType::PrimitiveArray, PrimitiveType::Int16, {}, 0});
                              w.arraySinglePrimitive(extraId(8), 1, PrimitiveType::Int16);
                              w.primitive(PrimitiveType::Int16, 0xBEEF);
                              w.null();
                          }});
        // Struct values: inline records with negative ids, the second reusing the first's metadata.
        fields.push_back({{"extraStruct", TypeInfo::systemClass("System.Everything")}, [this](Writer& w) {
                              // The values below must match this list in order and width, as the
                              // stream does not mark where one ends. The Char takes two bytes
                              // because it is written as UTF-8, and the Decimal is written as
                              // text.
                              std::vector<Writer::Member> m = {
                                  {"b", prim(PrimitiveType::Boolean)}, {"by", prim(PrimitiveType::Byte)},
                                  {"c", prim(PrimitiveType::Char)},    {"d", prim(PrimitiveType::Decimal)},
                                  {"db", prim(PrimitiveType::Double)}, {"s", prim(PrimitiveType::Int16)},
                                  {"i", prim(PrimitiveType::Int32)},   {"l", prim(PrimitiveType::Int64)},
                                  {"sb", prim(PrimitiveType::SByte)},  {"f", prim(PrimitiveType::Single)},
                                  {"ts", prim(PrimitiveType::TimeSpan)}, {"dt", prim(PrimitiveType::DateTime)},
                                  {"us", prim(PrimitiveType::UInt16)}, {"ui", prim(PrimitiveType::UInt32)},
                                  {"ul", prim(PrimitiveType::UInt64)}};
                              w.systemClassWithMembersAndTypes(-extraId(9), "System.Everything", m);
                              w.u8(1);
                              w.u8(0xFF);
                              w.u8(0xC3);  // 'é'
                              w.u8(0xA9);
                              w.lengthPrefixed("12.5");
                              w.primitive(PrimitiveType::Double, 0x3FF0000000000000ull);
                              w.primitive(PrimitiveType::Int16, 0xFFFF);
                              w.i32(42);
                              w.i64(-1);
                              w.u8(0x80);
                              w.primitive(PrimitiveType::Single, 0x3F800000);
                              w.i64(10000000);
                              w.i64(static_cast<std::int64_t>(0x48D8A1B8A1B8A1B8ull));
                              w.primitive(PrimitiveType::UInt16, 0xFFFF);
                              w.primitive(PrimitiveType::UInt32, 0xFFFFFFFF);
                              w.primitive(PrimitiveType::UInt64, ~0ull);
                          }});
        fields.push_back({{"extraStruct2", TypeInfo::systemClass("System.Everything")}, [this](Writer& w) {
                              // Takes its names and types from the first struct, so the same
                              // fifteen values must follow in the same order; the eight zero bytes
                              // are the Double.
                              w.classWithId(-extraId(10), -extraId(9));
                              w.u8(0);
                              w.u8(1);
                              w.u8('a');
                              w.lengthPrefixed("-1");
                              for (int k = 0; k < 8; ++k) w.u8(0);
                              w.primitive(PrimitiveType::Int16, 1);
                              w.i32(1);
                              w.i64(1);
                              w.u8(1);
                              w.primitive(PrimitiveType::Single, 0);
                              w.i64(0);
                              w.i64(0);
                              w.primitive(PrimitiveType::UInt16, 0);
                              w.primitive(PrimitiveType::UInt32, 0);
                              w.primitive(PrimitiveType::UInt64, 0);
                          }});
        fields.push_back({{"extraObject", TypeInfo::userClass("Other", lib)}, [this, lib](Writer& w) {
                              // Goes through slot, so this object too is inline or queued as the
                              // form asks.
                              slot(w, extraId(11), [this, lib](Writer& w2) {
                                  w2.classWithMembersAndTypes(extraId(11), "Other", {{"z", TypeInfo::object()}}, lib);
                                  w2.memberPrimitiveTyped(PrimitiveType::Boolean, 1);
                              });
                          }});
    }

    void list(Writer& w) {
        std::vector<Field> fields;
        fields.push_back({{"_items", TypeInfo::userClass("PersistantData+Pair[]", f_.libraryId)}, [this](Writer& w2) {
                              // The reference then leads to an object that is no array. The array
                              // is not queued either, so no pair, level or key is written.
                              if (f_.itemsPointAtRoot) {
                                  w2.reference(id(1));
                                  return;
                              }
                              slot(w2, arrayId(), [this](Writer& w3) { array(w3); });
                          }});
        // -1000 marks "no override", which leaves 0 and -1 free to be written as false sizes.
        fields.push_back({{"_size", prim(PrimitiveType::Int32)}, [this](Writer& w2) { w2.i32(f_.sizeOverride != -1000 ? f_.sizeOverride : n_); }});
        fields.push_back({{"_version", prim(PrimitiveType::Int32)}, [this](Writer& w2) { w2.i32(d_.levelDataVersion); }});
        classRecord(w, listId(), listName(), std::move(fields), true, 0, 0);
    }

    void array(Writer& w) {
        // Changes the declared length only: the pairs and nulls written below still add up to
        // cap_. A negative arrayLength means cap_ itself.
        const std::int32_t length = f_.arrayLength >= 0 ? f_.arrayLength : cap_;
        if (f_.arraySingleObject) {
            w.arraySingleObject(arrayId(), length);
        } else {
            std::vector<std::int32_t> lengths{length};
            // Further dimensions have length 1, so the number of elements stays the same: capacity
            // 8 at rank 3 gives {8, 1, 1}.
            for (int r = 1; r < f_.arrayRank; ++r) lengths.push_back(1);
            std::vector<std::int32_t> bounds(lengths.size(), 0);
            w.binaryArray(arrayId(), f_.arrayKind, lengths, bounds, TypeInfo::userClass("PersistantData+Pair", f_.libraryId));
        }
        for (int i = 0; i < n_; ++i) {
            slot(w, pairId(i), [this, i](Writer& w2) { pair(w2, i); });
        }
        // Fills the slots after the pairs: five pairs in a capacity of 8 leave 3.
        int rest = cap_ - n_;
        switch (f_.nulls) {
        case GraphForm::Nulls::Shortest: w.nulls(static_cast<std::uint32_t>(rest)); break;
        case GraphForm::Nulls::Singles:
            for (int k = 0; k < rest; ++k) w.null();
            break;
        case GraphForm::Nulls::Multiple:
            // No record at all for a full array, rather than one with a count of 0.
            if (rest > 0) w.nullMultiple(rest);
            break;
        case GraphForm::Nulls::Multiple256:
            while (rest > 0) {
                // The count of this record is one byte, so longer runs are split: 300 nulls become
                // 255 and 45.
                int k = std::min(rest, 255);
                w.nullMultiple256(static_cast<std::uint8_t>(k));
                rest -= k;
            }
            break;
        }
    }

    // Returns 0 for a full record, else the id of the object whose class description is reused.
    // With five pairs in plain order and a stride of 1, pair 3 gets 5, the id of pair 0.
    std::int32_t metaFor(int i, int first, std::int32_t firstId) const {
        if (f_.fullRecords || i == first) return 0;
        return firstId;
    }

    void pair(Writer& w, int i) {
        std::int32_t lib = f_.libraryId;
        // Puts a library record into the array slot right before the pair. This needs inline
        // pairs, as the slot would otherwise hold a reference. The level inside keeps the common
        // library id.
        if (f_.libraryInSlot && f_.inlineObjects) {
            lib = 50 + i;
            w.library(lib, "Slot" + std::to_string(i) + ", Version=1.0.0.0");
        }
        std::vector<Field> fields;
        fields.push_back({{"value", TypeInfo::userClass("PersistantData+LevelData", f_.libraryId)}, [this, i](Writer& w2) {
                              // Makes the pair its own value, a cycle of length one; its level is
                              // then never written.
                              if (f_.valuePointsAtPair) {
                                  w2.reference(pairId(i));
                                  return;
                              }
                              slot(w2, levelId(i), [this, i](Writer& w3) { level(w3, i); });
                          }});
        fields.push_back({{"key", TypeInfo::string()}, [this, i](Writer& w2) {
                              const std::string& key = d_.levelData[static_cast<std::size_t>(i)].key;
                              if (f_.keysByReference) {
                                  w2.reference(keyId(i));
                                  // The string is queued even when objects are inline, so it
                                  // follows as a top-level record in a chunk of its own.
                                  queue_.push_back([this, i, key](Writer& w3) { w3.string(keyId(i), key); });
                              } else {
                                  w2.string(keyId(i), key);
                              }
                          }});
        classRecord(w, pairId(i), "PersistantData+Pair", std::move(fields), false, metaFor(i, firstIndex_, pairId(firstIndex_)), lib);
    }

    void level(Writer& w, int i) {
        // The lambdas below may hold this by reference: it lies in d_, and classRecord runs them
        // before level returns.
        const auto& ld = d_.levelData[static_cast<std::size_t>(i)].value;
        std::vector<Field> fields;
        if (!f_.omitOptional) {
            fields.push_back({{"bossID", TypeInfo::string()}, [this, i, &ld](Writer& w2) {
                                  // The first case that applies wins. Sharing the key can point
                                  // forward: inline, a level is written before its pair's key
                                  // unless the members are reversed.
                                  if (f_.bossIdPointsAtPair) w2.reference(pairId(0));
                                  else if (f_.bossIdSharesKey) w2.reference(keyId(i));
                                  else if (ld.bossID) w2.string(bossId(i), *ld.bossID);
                                  else w2.null();
                              }});
        }
        fields.push_back({{"bossdefeated", prim(PrimitiveType::Boolean)}, [&ld](Writer& w2) { w2.boolean(ld.bossdefeated); }});
        fields.push_back({{"highscore", prim(f_.highscoreType)}, [this, &ld](Writer& w2) {
                              // Other types go through 64 bits with the sign extended, so -1 stays
                              // -1 when written as Int64.
                              if (f_.highscoreType == PrimitiveType::Int32) w2.i32(ld.highscore);
                              else w2.primitive(f_.highscoreType, static_cast<std::uint64_t>(static_cast<std::int64_t>(ld.highscore)));
                          }});
        if (!f_.omitOptional) fields.push_back({{"tries", prim(PrimitiveType::Int32)}, [&ld](Writer& w2) { w2.i32(ld.tries); }});
        classRecord(w, levelId(i), "PersistantData+LevelData", std::move(fields), false, metaFor(i, firstIndex_, levelId(firstIndex_)),
                    f_.libraryId);
    }

    // Both are held by reference and must outlive the Emitter; the arguments of writeGraph do.
    const PersistantData& d_;
    const GraphForm& f_;
    int n_;
    int cap_;
    int firstIndex_;
    std::deque<Body> queue_;
    std::vector<std::vector<std::uint8_t>> chunks_;
};

}  // namespace

std::vector<std::uint8_t> writeGraph(const PersistantData& d, const GraphForm& form) { return Emitter(d, form).run(); }

// Five levels chosen for their edges: a boss id present and absent, the int limits, a key with
// non-ASCII letters, a long key and an empty one.
PersistantData sampleProgress() {
    PersistantData d;
    PersistantData::LevelData jungle;
    jungle.bossdefeated = true;
    jungle.highscore = 1234;
    jungle.tries = 7;
    PersistantData::LevelData ocean;
    ocean.bossID = "SomeBossId";
    ocean.tries = 3;
    PersistantData::LevelData desert;
    desert.highscore = INT_MAX;
    desert.tries = INT_MIN;
    d.addLevel(PersistantData::Pair("Jungle", jungle));
    d.addLevel(PersistantData::Pair("Océan", ocean));
    d.addLevel(PersistantData::Pair("Desert", desert));
    // The key is 157 bytes long in UTF-8; above 127, the length prefix of a .NET string needs a
    // second byte.
    d.addLevel(PersistantData::Pair("L\xC3\xA4vel-" + std::string(150, 'x'), PersistantData::LevelData()));
    d.addLevel(PersistantData::Pair("", PersistantData::LevelData()));
    // Set after the levels are added, so it is 11 whatever adding them does to it.
    d.levelDataVersion = 11;
    d.tutorialComplete = true;
    d.powerups = -12;
    return d;  // five pairs: capacity 8, so three nulls follow them
}

// Throws when the file cannot be opened, so a test never goes on with empty data in its place.
std::vector<std::uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(QUARN_TEST_FIXTURES) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the first match only, and the new bytes may be longer or shorter; lengths and counts
// stored elsewhere in the stream are not adjusted. Throws without a match, so a test cannot run on
// unchanged bytes by mistake.
void patch(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pattern, const std::vector<std::uint8_t>& with) {
    auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (it == bytes.end()) throw std::runtime_error("patch: pattern not found");
    // erase invalidates the old iterator, so the insertion uses the one it returns.
    it = bytes.erase(it, it + static_cast<std::ptrdiff_t>(pattern.size()));
    bytes.insert(it, with.begin(), with.end());
}

// The bare characters, with no length prefix and no terminator, as patch needs them to find text
// inside a stream.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

}  // namespace QuarnTest
