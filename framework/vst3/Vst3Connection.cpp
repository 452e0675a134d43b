/*
 * Holds one counted reference to the peer: connect takes it, drop gives it back, and send forwards
 * messages while it is held.
 */
#include "Vst3Connection.h"

namespace kez::vst3 {

tresult Connection::connect(IConnectionPoint* other)
{
    if (other == nullptr) return kInvalidArgument;
    if (peer != nullptr) return kResultFalse;
    other->addRef();
    peer = other;
    return kResultOk;
}

tresult Connection::disconnect(IConnectionPoint* other)
{
    if (other == nullptr || other != peer) return kInvalidArgument;
    drop();
    return kResultOk;
}

tresult Connection::send(IMessage* message)
{
    if (message == nullptr) return kInvalidArgument;
    return peer != nullptr ? peer->notify(message) : kResultFalse;
}

void Connection::drop()
{
    if (peer == nullptr) return;
    IConnectionPoint* const leaving = peer;
    // Cleared before the release, so a call arriving during it already finds no peer.
    peer = nullptr;
    leaving->release();
}

}  // namespace kez::vst3
