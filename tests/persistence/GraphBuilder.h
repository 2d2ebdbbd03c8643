#pragma once
// Writes the progress graph in the other forms a conforming MS-NRBF writer may choose
// (and in a few broken ones), to test that the reader takes each form and refuses the faults.
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/Nrbf.h"
#include "persistence/PersistantData.h"

namespace QuarnTest {

struct GraphForm {
    std::string library = "Peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    std::int32_t libraryId = 2;
    int idStride = 1;              ///< >1 leaves gaps between object ids
    bool fullRecords = false;      ///< every Pair / LevelData as a full class record, no ClassWithId
    bool untyped = false;          ///< ClassWithMembers / SystemClassWithMembers (no member types)
    bool inlineObjects = false;    ///< list, array, pairs and records inline in their slots
    bool definedBeforeUse = false; ///< top-level records in reverse order: references point backwards, the root comes last
    bool keysByReference = false;  ///< keys as top-level strings, referenced from the pairs
    bool bossIdSharesKey = false;  ///< each bossID is a reference to its own key string
    enum class Nulls { Shortest, Singles, Multiple, Multiple256 } nulls = Nulls::Shortest;
    bool arraySingleObject = false; ///< _items as ArraySingleObject
    bool reversedMembers = false;   ///< members in reverse order
    bool extraMembers = false;      ///< unknown members of every kind on the root (to be ignored)
    bool libraryInSlot = false;     ///< with inlineObjects: a library record just before each inline pair
    bool omitOptional = false;      ///< leave out powerups, bossID and tries (they take their defaults)
    std::uint8_t tutorialByte = 0;  ///< 0: write the flag as 0/1; otherwise this raw byte

    // Faults.
    std::int32_t rootId = 0;                 ///< 0: the root's own id
    std::int32_t arrayLength = -1;           ///< -1: the capacity
    Quarn::Nrbf::ArrayKind arrayKind = Quarn::Nrbf::ArrayKind::Single;
    std::int32_t arrayRank = 1;
    std::int32_t sizeOverride = -1000;       ///< -1000: the pair count
    Quarn::Nrbf::PrimitiveType highscoreType = Quarn::Nrbf::PrimitiveType::Int32;
    bool valuePointsAtPair = false;          ///< Pair.value refers to the Pair itself
    bool itemsPointAtRoot = false;           ///< _items refers to the root
    bool bossIdPointsAtPair = false;         ///< bossID refers to a Pair
    int nestedArrays = 0;                    ///< an extra root member holding this many nested arrays
};

/// The stream of `d` written in the given form.
std::vector<std::uint8_t> writeGraph(const Quarn::PersistantData& d, const GraphForm& form);

/// Values for tests: every field set, a non-null bossID, a capacity above the size.
Quarn::PersistantData sampleProgress();

std::vector<std::uint8_t> readFixture(const std::string& name);

/// Replaces the first `pattern` in `bytes` (which must be there) by `with`.
void patch(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pattern, const std::vector<std::uint8_t>& with);
std::vector<std::uint8_t> bytesOf(const std::string& text);

}  // namespace QuarnTest
