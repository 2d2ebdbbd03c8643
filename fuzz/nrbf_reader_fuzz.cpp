// libFuzzer target for the save-file reader: any input must end in a value or in a one-line
// reason, and whatever is accepted must write and read back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persistence/PersistantData.h"
#include "persistence/SaveFormat.h"

namespace {
bool same(const Quarn::PersistantData& a, const Quarn::PersistantData& b) {
    return a.levelData == b.levelData && a.tutorialComplete == b.tutorialComplete && a.powerups == b.powerups &&
           a.levelDataVersion == b.levelDataVersion && a.levelDataCapacity == b.levelDataCapacity;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string lib = "Quarn, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    Quarn::PersistantData d;
    std::string error;
    if (!Quarn::SaveFormat::decode(data, size, d, error)) {
        if (error.empty() || error.find_first_of("\r\n") != std::string::npos) std::abort();
        return 0;
    }
    const auto bytes = Quarn::SaveFormat::encode(d, lib);
    Quarn::PersistantData back;
    if (!Quarn::SaveFormat::decode(bytes.data(), bytes.size(), back, error)) std::abort();
    if (!same(d, back)) std::abort();
    if (Quarn::SaveFormat::encode(back, lib) != bytes) std::abort();
    return 0;
}
