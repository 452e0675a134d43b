// Reference counting and interface look-up shared by our VST 3 objects.
#pragma once

#include <atomic>

#include "Vst3Interfaces.h"

namespace kez::vst3 {

// Hosts may add and drop references from several threads. A new object
// holds one reference, its creator's.
class RefCount {
public:
    uint32_t add() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The remaining count; the caller deletes the object at 0.
    uint32_t drop() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<uint32_t> count{1};
};

// One step of queryInterface: when `iid` names `wanted`, hands out `face`
// (the object seen as that interface) with a reference added.
template <typename Interface>
bool offerInterface(const char* iid, const Tuid& wanted, Interface* face, void** object)
{
    if (!sameTuid(iid, wanted)) return false;
    face->addRef();
    *object = face;
    return true;
}

}  // namespace kez::vst3
