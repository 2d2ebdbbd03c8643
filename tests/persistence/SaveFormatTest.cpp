// The progress stream: the fixtures, the forms a conforming writer may choose, and broken input.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "GraphBuilder.h"
#include "TestSupport.h"
#include "persistence/Nrbf.h"
#include "persistence/SaveFormat.h"

namespace QuarnTest {
namespace {

using Quarn::PersistantData;
using Bytes = std::vector<std::uint8_t>;
namespace SaveFormat = Quarn::SaveFormat;

// Checks the codec between PersistantData and its byte stream in three ways: the writer against
// fixture bytes, the reader against other legal layouts from writeGraph(), and the reader against
// damaged streams. Small helpers build byte patterns, and decodeOk() and decodeError() wrap the
// two possible outcomes of a decode. Damaged streams are made by patching the default fixture or
// by switching on a fault in GraphForm, and each must give a one-line reason. The library name
// here has to be the one inside the fixtures, since encoded bytes are compared with them directly.
const std::string kLib = "Quarn, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Least significant byte first, as the stream stores it: 299 is 0x12b and becomes 2b 01 00 00. The
// cast to unsigned comes first so that the shifts work on the plain bit pattern, and -1 becomes
// four ff bytes.
Bytes I32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}
Bytes B(std::initializer_list<int> v) {
    Bytes out;
    for (int b : v) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
// The bare text without a length. Patterns put the length byte in front themselves, such as 0x13
// for the 19 letters of PersistantData+Pair.
Bytes S(const std::string& s) { return bytesOf(s); }

PersistantData defaults() {
    PersistantData d;
    // addLevel() also advances the version and the capacity. Three calls leave 3 and 4, the
    // numbers stored in the default fixture, which filling the vector by hand would miss.
    d.addLevel(PersistantData::Pair("Jungle", {}));
    d.addLevel(PersistantData::Pair("Ocean", {}));
    d.addLevel(PersistantData::Pair("Desert", {}));
    return d;
}

PersistantData played() {
    PersistantData d = defaults();
    // Changes inside an entry do not count as changes to the list, so version and capacity stay as
    // defaults() left them.
    d.levelData[0].value.bossdefeated = true;
    d.levelData[0].value.highscore = 1234;
    d.levelData[0].value.tries = 7;
    d.levelData[1].value.tries = 3;
    d.tutorialComplete = true;
    d.powerups = 12;
    return d;
}

PersistantData decodeOk(const Bytes& bytes) {
    PersistantData d;
    std::string error;
    // EXPECT_ and not ASSERT_, because ASSERT_ can be used only in functions returning void. After
    // a failure the caller gets whatever `d` holds and its own checks go on.
    EXPECT_TRUE(SaveFormat::decode(bytes.data(), bytes.size(), d, error)) << error;
    return d;
}

std::string decodeError(const Bytes& bytes) {
    PersistantData d;
    std::string error;
    EXPECT_FALSE(SaveFormat::decode(bytes.data(), bytes.size(), d, error)) << "accepted";
    return error;
}

// ---- The fixtures ----

TEST(SaveFormatFixtures, ReadTheirValues) {
    expectSameProgress(decodeOk(readFixture("default.dat")), defaults());
    expectSameProgress(decodeOk(readFixture("played.dat")), played());
    for (const auto& p : decodeOk(readFixture("played.dat")).levelData) EXPECT_FALSE(p.value.bossID.has_value());
}

TEST(SaveFormatFixtures, WrittenBytesEqualThem) {
    EXPECT_EQ(SaveFormat::encode(defaults(), kLib), readFixture("default.dat"));
    EXPECT_EQ(SaveFormat::encode(played(), kLib), readFixture("played.dat"));
    // And through a load: what was read writes back the same.
    EXPECT_EQ(SaveFormat::encode(decodeOk(readFixture("played.dat")), kLib), readFixture("played.dat"));
}

TEST(SaveFormatFixtures, StaleBytesBehindTheEndAreIgnored) {
    const Bytes stale = readFixture("stale-tail.dat");
    ASSERT_GT(stale.size(), readFixture("default.dat").size());
    expectSameProgress(decodeOk(stale), defaults());
    Quarn::Nrbf::Graph g;
    std::string error;
    ASSERT_TRUE(Quarn::Nrbf::parse(stale.data(), stale.size(), nullptr, g, error)) << error;
    // endOffset lies just behind the end record, so it equals the whole size of the file without
    // the tail.
    EXPECT_EQ(g.endOffset, readFixture("default.dat").size());
}

TEST(SaveFormatFixtures, ForeignRootIsRefused) {
    EXPECT_EQ(decodeError(readFixture("foreign-root.dat")), "byte 83: the root object is a SomethingElse, not a PersistantData");
}

// ---- What the writer writes ----

TEST(SaveFormatWriter, RoundTripsEveryFieldAndFlag) {
    for (bool flag : {false, true}) {
        PersistantData d = sampleProgress();
        d.tutorialComplete = flag;
        for (auto& p : d.levelData) p.value.bossdefeated = flag;
        // The set flag gives an empty string and the clear one null. They are different values and
        // must not merge on the way. The index needs at least three levels in the sample.
        d.levelData[2].value.bossID = flag ? std::optional<std::string>("") : std::nullopt;
        d.powerups = flag ? INT_MAX : INT_MIN;
        d.levelDataVersion = flag ? -1 : INT_MAX;
        const Bytes bytes = SaveFormat::encode(d, kLib);
        PersistantData back = decodeOk(bytes);
        expectSameProgress(back, d);
        // Comparing the bytes as well catches a field that the value comparison might pass over.
        EXPECT_EQ(SaveFormat::encode(back, kLib), bytes);
    }
}

TEST(SaveFormatWriter, EmptyListEndsRightAfterTheArrayHeader) {
    PersistantData d;
    const Bytes bytes = SaveFormat::encode(d, kLib);
    // The end of a stream without levels: the array record with id 4, kind 0, rank 1 and length 0,
    // then its element class with library id 2, and straight after it the end byte 0b. No item and
    // no null run may stand between them.
    const Bytes tail = cat({B({0x07}), I32(4), B({0}), I32(1), I32(0), B({0x04, 0x13}), S("PersistantData+Pair"), I32(2), B({0x0b})});
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
    expectSameProgress(decodeOk(bytes), d);
}

TEST(SaveFormatWriter, NullRunsTakeTheShortestForm) {
    struct Case {
        int spare;
        Bytes run;
    };
    // One null is the single byte 0a. From 2 to 255 a one-byte count follows 0d, and from 256 on a
    // four-byte count follows 0e. The cases sit on both sides of each change, and 0 spare slots
    // must write nothing at all.
    const Case cases[] = {
        {0, {}}, {1, B({0x0a})}, {2, B({0x0d, 2})}, {255, B({0x0d, 255})}, {256, cat({B({0x0e}), I32(256)})}, {299, cat({B({0x0e}), I32(299)})},
    };
    for (const auto& c : cases) {
        PersistantData d = defaults();
        d.levelDataCapacity = 3 + c.spare;
        const Bytes bytes = SaveFormat::encode(d, kLib);
        // Starts with the reference to the last pair, id 7, and ends with the head of the next
        // record, id 5. With both neighbours fixed, a run that is split or has something extra
        // beside it cannot match.
        const Bytes expected = cat({B({0x09}), I32(7), c.run, B({0x05}), I32(5)});
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end()) << c.spare << " spare";
        expectSameProgress(decodeOk(bytes), d);
    }
}

TEST(SaveFormatWriter, CapacityGrowsAsTheListTypeGrowsIt) {
    PersistantData d;
    EXPECT_EQ(SaveFormat::capacityFor(d), 0);
    for (int n = 1; n <= 9; ++n) d.addLevel(PersistantData::Pair("L" + std::to_string(n), {}));
    // The capacity goes to 4 with the first level, to 8 with the fifth and to 16 with the ninth,
    // while the version counts the nine additions.
    EXPECT_EQ(d.levelDataCapacity, 16);
    EXPECT_EQ(d.levelDataVersion, 9);
    d.levelDataCapacity = 3;  // recorded smaller than the pairs: grown, never cut
    // Nine pairs do not fit in 3, so the recorded value is doubled until they do: 3, 6, 12.
    EXPECT_EQ(SaveFormat::capacityFor(d), 12);
}

TEST(SaveFormatWriter, BossIdStringsTakeIdsAfterAllPairs) {
    PersistantData d = defaults();
    d.levelData[1].value.bossID = "SomeBossId";
    const Bytes bytes = SaveFormat::encode(d, kLib);
    // With three levels the pairs have ids 5 to 7, and their values and keys take 8 to 13. The
    // first free id for a bossID is therefore 14. The pattern is the second level's value, id 10,
    // which borrows its class layout from record 8, followed by the new string.
    const Bytes expected = cat({B({0x01}), I32(10), I32(8), B({0x06}), I32(14), B({0x0a}), S("SomeBossId")});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
    expectSameProgress(decodeOk(bytes), d);
}

TEST(SaveFormatWriter, LongLibraryNameTakesATwoByteLength) {
    const std::string lib = "QuarnQuarnQuarnQ, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const Bytes bytes = SaveFormat::encode(defaults(), lib);
    // The type name is 56 characters up to the library name, then 71 for that name and 2 for the
    // closing brackets, 129 in all. That no longer fits in seven bits, so it is written as 81 01:
    // 1 + 1 * 128.
    const Bytes expected = cat({B({0x03, 0x00, 0x00, 0x81, 0x01}), S("System.Collections.Generic.List`1[[PersistantData+Pair, QuarnQuarn")});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
    expectSameProgress(decodeOk(bytes), defaults());
}

// ---- Forms a conforming writer may choose ----

struct FormCase {
    const char* name;
    std::function<void(GraphForm&)> form;
    // Adjusts the expected progress where a form carries other values than the sample; empty when
    // the form must read back as the sample itself.
    std::function<void(PersistantData&)> expect = nullptr;
};

TEST(SaveFormatReader, AcceptsEveryConformingForm) {
    const FormCase cases[] = {
        {"another library name, as mono lays it out", [](GraphForm&) {}},
        {"full records instead of ClassWithId", [](GraphForm& f) { f.fullRecords = true; }},
        {"class records without member types", [](GraphForm& f) { f.untyped = true; }},
        {"untyped full records", [](GraphForm& f) { f.untyped = f.fullRecords = true; }},
        {"records inline in their slots", [](GraphForm& f) { f.inlineObjects = true; }},
        {"a library record inside a slot", [](GraphForm& f) { f.inlineObjects = f.libraryInSlot = true; }},
        {"objects defined before their references, root last", [](GraphForm& f) { f.definedBeforeUse = true; }},
        {"keys as forward references to top-level strings", [](GraphForm& f) { f.keysByReference = true; }},
        {"keys as backward references", [](GraphForm& f) { f.keysByReference = f.definedBeforeUse = true; }},
        {"bossID sharing the key's string instance", [](GraphForm& f) { f.bossIdSharesKey = true; },
         [](PersistantData& d) {
             // The bossID refers to the string object of the key, so it must read as the same
             // text.
             for (auto& p : d.levelData) p.value.bossID = p.key;
         }},
        {"bossID as a forward reference to the key", [](GraphForm& f) { f.bossIdSharesKey = f.definedBeforeUse = true; },
         [](PersistantData& d) {
             for (auto& p : d.levelData) p.value.bossID = p.key;
         }},
        {"separate nulls instead of a run", [](GraphForm& f) { f.nulls = GraphForm::Nulls::Singles; }},
        {"ObjectNullMultiple for a short run", [](GraphForm& f) { f.nulls = GraphForm::Nulls::Multiple; }},
        {"ObjectNullMultiple256", [](GraphForm& f) { f.nulls = GraphForm::Nulls::Multiple256; }},
        {"_items as ArraySingleObject", [](GraphForm& f) { f.arraySingleObject = true; }},
        {"inline pairs in an ArraySingleObject", [](GraphForm& f) { f.arraySingleObject = f.inlineObjects = true; }},
        {"members in another order", [](GraphForm& f) { f.reversedMembers = true; }},
        {"unknown members of every kind, ignored", [](GraphForm& f) { f.extraMembers = true; }},
        {"unknown members, everything inline", [](GraphForm& f) { f.extraMembers = f.inlineObjects = true; }},
        {"ids with gaps and another library id", [](GraphForm& f) {
             // Gaps between the ids and a library id other than 2 show that the reader looks ids
             // up instead of counting on their usual values.
             f.idStride = 3;
             f.libraryId = 9;
         }},
        {"missing members take their defaults", [](GraphForm& f) { f.omitOptional = true; },
         [](PersistantData& d) {
             d.powerups = 0;
             // The members are left out of the class records altogether, which must read like null
             // and 0 and not as an error.
             for (auto& p : d.levelData) {
                 p.value.bossID.reset();
                 p.value.tries = 0;
             }
         }},
        {"a Boolean byte above 1 is true", [](GraphForm& f) { f.tutorialByte = 2; }, [](PersistantData& d) { d.tutorialComplete = true; }},
    };
    const PersistantData sample = sampleProgress();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphForm form;
        c.form(form);
        // A new copy for each case, so that the adjustments of one form do not leak into the next.
        PersistantData expected = sample;
        if (c.expect) c.expect(expected);
        const Bytes bytes = writeGraph(sample, form);
        PersistantData back = decodeOk(bytes);
        expectSameProgress(back, expected);
        // Written back, every form becomes the serialiser's own.
        EXPECT_EQ(SaveFormat::encode(back, kLib), SaveFormat::encode(expected, kLib));
    }
}

TEST(SaveFormatReader, PlainFormMatchesTheWriter) {
    // The builder's plain form is the serialiser's own layout: a check on the builder itself.
    GraphForm form;
    // The builder uses another library name by default, and the fixture comparison needs the exact
    // one.
    form.library = kLib;
    EXPECT_EQ(writeGraph(defaults(), form), readFixture("default.dat"));
}

// ---- Broken input ----

struct BadCase {
    const char* name;
    std::function<Bytes()> bytes;
    // Matching only a fragment leaves the byte position and the surrounding words free to change.
    const char* reason;  ///< a part of the one-line reason
};

// patch() replaces the first match, so each pattern carries enough neighbouring bytes to hit the
// intended place. The replacement may have another length, since records refer to each other by id
// and not by position.
Bytes fixtureWith(const Bytes& pattern, const Bytes& with) {
    Bytes b = readFixture("default.dat");
    patch(b, pattern, with);
    return b;
}
Bytes beforeEnd(const Bytes& record) {
    Bytes b = readFixture("default.dat");
    // The last byte of the fixture is the end record, so the new record lands at the top level
    // behind a complete graph.
    b.insert(b.end() - 1, record.begin(), record.end());
    return b;
}
// For faults that change the structure too much for a byte patch, such as another array kind or
// deep nesting.
Bytes graphWith(const std::function<void(GraphForm&)>& change) {
    GraphForm form;
    change(form);
    return writeGraph(sampleProgress(), form);
}

// Stops before the array length, so a case adds the old length 4 to its pattern and a new one to
// the replacement.
const Bytes kArrayHeader = cat({B({0x07}), I32(4), B({0}), I32(1)});
// A reference to array 4, then _size 3 and the version 3. The array has four slots with pairs in
// the first three, so changing _size tests each boundary: 5 exceeds the array, 4 takes in the null
// slot 3, and 2 leaves a pair in slot 2 outside the list.
const Bytes kListValues = cat({B({0x09}), I32(4), I32(3), I32(3)});
// The third pair followed by the one null that fills slot 3. A run of two nulls in its place would
// need a fifth slot.
const Bytes kLastItem = cat({B({0x09}), I32(7), B({0x0a})});
const Bytes kFirstBossId = cat({I32(2), B({0x0a, 0x00})});  // the first record's library id, then bossID null
// The length byte and the text. Length cases replace the 06: ff ff ff ff 07 means 2^31-1, a legal
// length that runs past the input, while a last byte of 0f makes it 2^32-1. The UTF-8 cases keep
// the text at six bytes, so the encoding is the only fault.
const Bytes kJungle = cat({B({0x06}), S("Jungle")});

TEST(SaveFormatReader, RefusesBrokenInputWithAReason) {
    const BadCase cases[] = {
        {"array length 2^31-1", [] { return fixtureWith(cat({kArrayHeader, I32(4)}), cat({kArrayHeader, I32(0x7FFFFFFF)})); }, "limit"},
        {"array of rank 2", [] { return graphWith([](GraphForm& f) { f.arrayRank = 2; }); }, "not a single-dimension array"},
        {"array with a lower bound", [] { return graphWith([](GraphForm& f) { f.arrayKind = Quarn::Nrbf::ArrayKind::SingleOffset; }); },
         "not a single-dimension array"},
        {"jagged array", [] { return graphWith([](GraphForm& f) { f.arrayKind = Quarn::Nrbf::ArrayKind::Jagged; }); },
         "not a single-dimension array"},
        {"null run past the array's end", [] { return fixtureWith(kLastItem, cat({B({0x09}), I32(7), B({0x0d, 2})})); }, "overruns the array"},
        {"null run of 2^31-1", [] { return fixtureWith(kLastItem, cat({B({0x09}), I32(7), B({0x0e}), I32(0x7FFFFFFF)})); },
         "overruns the array"},
        {"reference never defined", [] { return fixtureWith(cat({B({0x09}), I32(3), B({0})}), cat({B({0x09}), I32(99), B({0})})); },
         "object id 99, which is never defined"},
        {"root id never defined", [] { return fixtureWith(cat({B({0}), I32(1)}), cat({B({0}), I32(42)})); }, "root id 42 is never defined"},
        {"library id never defined",
         [] { return fixtureWith(cat({B({0x18}), S("PersistantData+LevelData"), I32(2), I32(2)}), cat({B({0x18}), S("PersistantData+LevelData"), I32(2), I32(7)})); },
         "library id 7 is not defined"},
        {"library id defined only later",
         [] {
             Bytes b = fixtureWith(cat({B({0x18}), S("PersistantData+LevelData"), I32(2), I32(2)}), cat({B({0x18}), S("PersistantData+LevelData"), I32(2), I32(7)}));
             // Adds library 7 with the one-letter name X at the very end. The id does exist in the
             // stream, but the record that uses it comes earlier, which must be refused with a
             // different reason.
             b.insert(b.end() - 1, {0x0c, 7, 0, 0, 0, 1, 'X'});
             return b;
         },
         "library id 7 is not defined before its use"},
        {"library id defined twice", [] { return beforeEnd(cat({B({0x0c}), I32(2), B({1, 'X'})})); }, "library id 2 is defined twice"},
        {"metadata id never defined", [] { return fixtureWith(cat({B({0x01}), I32(6), I32(5)}), cat({B({0x01}), I32(6), I32(77)})); },
         "no earlier record defines"},
        {"metadata id defined only later", [] { return fixtureWith(cat({B({0x01}), I32(6), I32(5)}), cat({B({0x01}), I32(6), I32(7)})); },
         "no earlier record defines"},
        {"object id defined twice", [] { return fixtureWith(cat({B({0x06}), I32(11), B({5}), S("Ocean")}), cat({B({0x06}), I32(9), B({5}), S("Ocean")})); },
         "object id 9 is defined twice"},
        {"Pair.value refers to the Pair itself", [] { return fixtureWith(cat({B({0x09}), I32(8), B({0x06})}), cat({B({0x09}), I32(5), B({0x06})})); },
         "refers to object 5, a PersistantData+Pair, not a PersistantData+LevelData"},
        {"_items refers to the root", [] { return fixtureWith(kListValues, cat({B({0x09}), I32(1), I32(3), I32(3)})); }, "which is not an array"},
        {"bossID refers to a Pair", [] { return fixtureWith(kFirstBossId, cat({I32(2), B({0x09}), I32(5), B({0x00})})); }, "which is not a string"},
        {"levelData refers to a string", [] { return fixtureWith(cat({B({0x09}), I32(3), B({0})}), cat({B({0x09}), I32(9), B({0})})); },
         "which is not a level list"},
        {"levelData is null", [] { return fixtureWith(cat({B({0x09}), I32(3), B({0})}), B({0x0a, 0})); }, "PersistantData.levelData is null"},
        {"null key", [] { return fixtureWith(cat({B({0x06}), I32(9), kJungle}), B({0x0a})); }, "level entry 0 has no key"},
        {"string length past the end", [] { return fixtureWith(kJungle, cat({B({0xff, 0xff, 0xff, 0xff, 0x07}), S("Jungle")})); },
         "runs past the end of the input"},
        {"length of more than 5 bytes", [] { return fixtureWith(kJungle, cat({B({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), S("Jungle")})); },
         "longer than 5 bytes"},
        {"length above 2^31-1", [] { return fixtureWith(kJungle, cat({B({0xff, 0xff, 0xff, 0xff, 0x0f}), S("Jungle")})); }, "larger than 2^31-1"},
        {"invalid UTF-8", [] { return fixtureWith(kJungle, cat({B({0x06}), S("J\xffngle")})); }, "not valid UTF-8"},
        {"overlong UTF-8", [] { return fixtureWith(kJungle, cat({B({0x06}), S("J\xc0\xafgle")})); }, "not valid UTF-8"},
        {"UTF-8 surrogate", [] { return fixtureWith(kJungle, cat({B({0x06}), S("\xed\xa0\x80gle")})); }, "not valid UTF-8"},
        {"no end record",
         [] {
             Bytes b = readFixture("default.dat");
             // Removes just the end record; all the objects before it are complete, and still the
             // stream must be refused.
             b.pop_back();
             return b;
         },
         "input ends before the end record"},
        {"end of input inside a record", [] {
             Bytes b = readFixture("default.dat");
             b.resize(0x1d0);  // inside the list's first value
             return b;
         },
         "input ends inside a record"},
        {"unknown record type at the top level", [] { return beforeEnd(B({0xff})); }, "record type 255 (unknown) is not allowed at the top level"},
        {"record type 18 at the top level", [] { return beforeEnd(B({18})); }, "record type 18"},
        {"MethodCall record", [] { return beforeEnd(B({21})); }, "record type 21 (MethodCall)"},
        {"MethodReturn record", [] { return beforeEnd(B({22})); }, "record type 22 (MethodReturn)"},
        {"a reference at the top level", [] { return beforeEnd(cat({B({0x09}), I32(1)})); }, "(MemberReference) is not allowed at the top level"},
        {"unknown record type in a slot", [] { return fixtureWith(kFirstBossId, cat({I32(2), B({0xff, 0x00})})); }, "record type 255"},
        {"MemberPrimitiveTyped where a String is expected", [] { return fixtureWith(kFirstBossId, cat({I32(2), B({0x08, 0x08}), I32(5), B({0x00})})); },
         "(MemberPrimitiveTyped) where a value of type String is expected"},
        {"a null run where a String is expected", [] { return fixtureWith(kFirstBossId, cat({I32(2), B({0x0d, 0x01, 0x00})})); },
         "ObjectNullMultiple256 outside an array"},
        {"a class record where a String is expected",
         [] { return fixtureWith(kFirstBossId, cat({I32(2), B({0x01}), I32(40), I32(8), B({0x0a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})})); },
         "(ClassWithId) where a value of type String is expected"},
        {"first byte is not a header", [] {
             Bytes b = readFixture("default.dat");
             b[0] = 1;
             return b;
         }, "not an MS-NRBF stream"},
        {"format version 2.0", [] { return fixtureWith(cat({I32(-1), I32(1), I32(0)}), cat({I32(-1), I32(2), I32(0)})); },
         "unsupported format version 2.0"},
        {"foreign root", [] { return readFixture("foreign-root.dat"); }, "the root object is a SomethingElse, not a PersistantData"},
        {"a line break in a class name stays out of the message",
         [] {
             Bytes b = readFixture("foreign-root.dat");
             // Both names have 13 characters, so the length byte in front still fits and the name
             // is read whole. The reason must then show the line break as \x0a to stay on one
             // line.
             patch(b, S("SomethingElse"), S("Somethin\nElse"));
             return b;
         },
         "the root object is a Somethin\\x0aElse, not"},
        {"unexpected class name",
         [] { return fixtureWith(cat({B({0x05}), I32(8), B({0x18}), S("PersistantData+LevelData")}), cat({B({0x05}), I32(8), B({0x18}), S("PersistantData+LevelDatX")})); },
         "a PersistantData+LevelDatX, not a PersistantData+LevelData"},
        {"highscore declared Int64", [] { return graphWith([](GraphForm& f) { f.highscoreType = Quarn::Nrbf::PrimitiveType::Int64; }); },
         "PersistantData+LevelData.highscore is declared Int64, expected Int32"},
        {"tutorialComplete declared Int32",
         [] {
             // The first patch changes the declared type of the flag from 01, Boolean, to 08,
             // Int32. The second widens its value from one byte to four to match, so the stream
             // stays well formed and the declaration is the only thing left to refuse.
             Bytes b = fixtureWith(cat({S("]]"), B({0x01, 0x08}), I32(2)}), cat({S("]]"), B({0x08, 0x08}), I32(2)}));
             patch(b, cat({B({0x09}), I32(3), B({0}), I32(0)}), cat({B({0x09}), I32(3), I32(0), I32(0)}));
             return b;
         },
         "PersistantData.tutorialComplete is declared Int32, expected Boolean"},
        {"invalid member type", [] { return fixtureWith(B({0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x08}), B({0x01, 0x00, 0x00, 0x09, 0x01, 0x08, 0x08})); },
         "invalid member type 9"},
        {"primitive type 18", [] { return fixtureWith(B({0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x08}), B({0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x12})); },
         "invalid primitive type 18"},
        {"absurd member count", [] { return fixtureWith(cat({B({0x0e}), S("PersistantData"), I32(3)}), cat({B({0x0e}), S("PersistantData"), I32(0x7FFFFFFF)})); },
         "impossible member count"},
        {"member named twice", [] { return fixtureWith(cat({B({0x09}), S("highscore"), B({0x05}), S("tries")}), cat({B({0x05}), S("tries"), B({0x05}), S("tries")})); },
         "names member tries twice"},
        {"negative _size", [] { return fixtureWith(kListValues, cat({B({0x09}), I32(4), I32(-1), I32(3)})); }, "_size -1 does not fit"},
        {"_size beyond the array", [] { return fixtureWith(kListValues, cat({B({0x09}), I32(4), I32(5), I32(3)})); }, "_size 5 does not fit"},
        {"null entry below _size", [] { return fixtureWith(kListValues, cat({B({0x09}), I32(4), I32(4), I32(3)})); }, "level entry 3 is null"},
        {"entry past _size", [] { return fixtureWith(kListValues, cat({B({0x09}), I32(4), I32(2), I32(3)})); }, "slot 2 past _size is not null"},
        {"100000 nested arrays", [] { return graphWith([](GraphForm& f) { f.nestedArrays = 100000; }); }, "nested deeper than"},
        {"input over the size limit", [] { return Bytes(Quarn::Nrbf::kMaxInputBytes + 1, 0); }, "more than the limit"},
        {"empty input", [] { return Bytes(); }, "empty input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = decodeError(c.bytes());
        // A case without a reason would still have to fail, with a message that passes the two
        // checks below.
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // Each reason must begin with the position in the stream, even the one for empty input.
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
    }
}

TEST(SaveFormatReader, FuzzFindingsEndCleanly) {
    // Inputs the fuzzer once broke the reader with: each ends in a value or a one-line reason,
    // and what is accepted writes and reads back the same.
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(QUARN_TEST_FUZZ_REGRESSIONS)) {
        SCOPED_TRACE(e.path().filename().string());
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses round the first iterator keep this from being read as the
        // declaration of a function.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PersistantData d;
        std::string error;
        if (SaveFormat::decode(bytes.data(), bytes.size(), d, error)) {
            // An input may be accepted in an unusual form, so the original bytes cannot be
            // compared. The values must instead survive one more write and read.
            const Bytes again = SaveFormat::encode(d, kLib);
            expectSameProgress(decodeOk(again), d);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
        }
        ++count;
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(count, 0);
}

TEST(SaveFormatReader, EveryTruncationAndByteChangeEndsCleanly) {
    // No prefix of a stream is a stream; and no single changed byte crashes or hangs the reader.
    const Bytes good = readFixture("played.dat");
    // Stops one short of the full size, since the whole stream is valid. The first pass, with n =
    // 0, tries empty input.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        PersistantData d;
        std::string error;
        EXPECT_FALSE(SaveFormat::decode(cut.data(), cut.size(), d, error)) << n;
    }
    int accepted = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Tried at every position. 0x7f and 0x80 lie on either side of the bit that continues a
        // string length, 0x0a is the byte for null, and 0x00 and 0xff are the ends of the range.
        for (std::uint8_t v : {0x00, 0x01, 0x0a, 0x7f, 0x80, 0xff}) {
            Bytes b = good;
            b[i] = v;
            PersistantData d;
            std::string error;
            if (SaveFormat::decode(b.data(), b.size(), d, error)) {
                ++accepted;
            } else {
                // Either outcome is fine for a changed byte, but a refusal has to give its reason.
                EXPECT_FALSE(error.empty());
            }
        }
    }
    EXPECT_GT(accepted, 0);  // changed values (scores, flags) still read
}

}  // namespace
}  // namespace QuarnTest
