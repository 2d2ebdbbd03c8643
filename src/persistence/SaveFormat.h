#pragma once
// The progress graph in MS-NRBF: PersistantData -> List`1[[PersistantData+Pair, ...]] ->
// PersistantData+Pair[] -> PersistantData+Pair -> PersistantData+LevelData.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/PersistantData.h"

namespace Quarn::SaveFormat {

/// Reads a progress stream: any conforming MS-NRBF stream of the graph above, whatever the
/// library name, record forms, id order or stale bytes behind its end record. Checks the
/// root class and every member's type; on failure returns false with a one-line reason.
/// The result's lastUnlockedPowerup is empty.
bool decode(const std::uint8_t* data, std::size_t size, PersistantData& out, std::string& error);

/// Writes the stream the .NET binary serialiser writes for this graph under the given
/// library name (records, ids and order as it chooses them).
std::vector<std::uint8_t> encode(const PersistantData& data, const std::string& libraryName);

/// The array capacity written for `data`: its recorded capacity, grown as the list type
/// grows it if that is too small for the pairs.
int capacityFor(const PersistantData& data);

}  // namespace Quarn::SaveFormat
