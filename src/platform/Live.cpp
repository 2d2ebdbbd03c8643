/*
 * Hands out slot and generation pairs from one shared table; a pair is live while its generation
 * matches the slot's current one.
 */
#include "platform/Live.h"

namespace Quarn::Engine {
namespace {
struct LiveTable {
    std::vector<std::uint32_t> gens{0}; // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
};
LiveTable& table() {
    static LiveTable* t = new LiveTable(); // never destroyed: statics may test liveness at exit
    return *t;
}
} // namespace

Live::Live() {
    auto& t = table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.gens.size());
        t.gens.push_back(1);
    }
    gen_ = t.gens[slot_];
}

Live::~Live() {
    auto& t = table();
    // If slot 3 goes from generation 1 to 2, its next owner gets (3, 2) and old handles with (3,
    // 1) stay dead.
    ++t.gens[slot_];
    t.freeSlots.push_back(slot_);
}

bool Live::isAlive(std::uint32_t slot, std::uint32_t gen) {
    auto& t = table();
    return slot != 0 && slot < t.gens.size() && t.gens[slot] == gen;
}

} // namespace Quarn::Engine
