// Reference counting and interface look-up shared by our VST 3 objects.
#pragma once

#include <atomic>

#include "Vst3Interfaces.h"

namespace kez::vst3 {

// The base of an object hosts hold through `Interfaces`: one count behind
// every interface's addRef and release, which deletes the object when the
// last reference goes. Hosts may add and drop references from several
// threads. A new object holds one reference, its creator's. The destructor
// is declared after the interfaces' own slots, so it moves none of them.
template <typename... Interfaces>
class RefCounted : public Interfaces... {
public:
    uint32_t addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release() override
    {
        const uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<uint32_t> references{1};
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
