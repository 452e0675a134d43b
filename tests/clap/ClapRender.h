// A render through the CLAP plug-in with changes a test stamps into each
// block's event list, as a host with sample-accurate automation sends them.
#pragma once

#include <algorithm>

#include "ClapFixture.h"

namespace claptest {

// The program arrives as a host loads a preset it found through discovery.
// Separate buffers come with a transport, as from a playing host; in place
// without one, as from a free-running one. `stamp(index, frames, events)`
// adds a block's changes.
template <typename Stamp>
Stereo renderClapWith(int32_t program, bool inPlace, Stamp&& stamp)
{
    Instance fx(module());
    EXPECT_TRUE(fx.activate(kSampleRate, kMaxBlock));
    EXPECT_TRUE(fx.loadPreset(key(program).c_str()));
    EXPECT_TRUE(fx.startProcessing());
    TransportEvent transport{};
    transport.header = {sizeof(TransportEvent), 0, kCoreEventSpace, 9, 0};
    transport.flags = 0x1 | 0x10;  // tempo, playing
    transport.tempo = 128.0;
    EventList events;
    return inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
        events.clear();
        stamp(index, frames, events);
        const auto count = static_cast<uint32_t>(frames);
        if (inPlace) {
            std::copy(inputs[0], inputs[0] + frames, outputs[0]);
            std::copy(inputs[1], inputs[1] + frames, outputs[1]);
            EXPECT_EQ(fx.process(outputs, outputs, count, &events), kProcessContinue);
        } else {
            EXPECT_EQ(fx.process(inputs, outputs, count, &events, &transport), kProcessContinue);
        }
    });
}

inline Stereo renderClap(int32_t program, const Scenario& scenario, bool inPlace)
{
    return renderClapWith(program, inPlace, [&](int index, int32_t frames, EventList& events) {
        for (const Timed& t : changesIn(scenario, index, frames)) events.add(t.change->id, t.frame, t.change->plain);
    });
}

}  // namespace claptest
