// The link between processor and controller that hosts set up through
// IConnectionPoint. Hosts may put proxies in between, so the peer is only
// ever treated as some connection point, never as our own object.
#pragma once

#include "Vst3Interfaces.h"

namespace kez::vst3 {

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { drop(); }

    tresult connect(IConnectionPoint* other);
    tresult disconnect(IConnectionPoint* other);
    // Lets go of the peer, as terminate does with every host interface.
    void drop();
    bool connected() const { return peer != nullptr; }
    // Hands `message` to the peer; kResultFalse without one.
    tresult send(IMessage* message);

private:
    IConnectionPoint* peer = nullptr;
};

}  // namespace kez::vst3
