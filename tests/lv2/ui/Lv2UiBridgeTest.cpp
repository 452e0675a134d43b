// The editor's gestures as an LV2 host receives them (writes of plain values
// to the right control port, touch notices around a drag) and the host's
// port events as the editor receives them (normalized values, meter
// readings), on the test effect whose parameters cover every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "TestEffect.h"
#include "lv2/ui/Lv2UiBridge.h"

namespace {

using kez::test::EffectOptions;
using kez::test::TestEffect;

// One call of the write function. The value is read out of the buffer during the call, so the
// record holds no pointer into the bridge's memory.
struct Write {
    uint32_t port;
    uint32_t size;
    uint32_t format;
    float value;
};

struct Touch {
    uint32_t port;
    bool grabbed;
};

struct Host {
    std::vector<Write> writes;
    std::vector<Touch> touches;
    // The handle is this object's own address, which the lambda casts back to reach touches. A
    // copied or moved Host would still report to the original, so each test keeps its Host in
    // place as a local.
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
                          static_cast<Host*>(handle)->touches.push_back({port, grabbed});
                      }};

    // Static, so that it can be passed as a plain function pointer; the object comes back as the
    // controller, which must therefore be the Host's address. The buffer is read as a float
    // whatever size and format say, and the tests check those two afterwards.
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        static_cast<Host*>(controller)->writes.push_back({port, size, format, *static_cast<const float*>(buffer)});
    }
};

// Records what the host passes in; draws nothing.
class RecordingEditor final : public kez::ui::Editor {
public:
    // Parameter and meter calls share one list, so a test can check their order relative to each
    // other; the flag tells them apart.
    struct Call {
        bool meter;
        int32_t index;
        float value;
    };
    std::vector<Call> calls;

    int width() const override { return 1; }
    int height() const override { return 1; }
    int scale() const override { return 1; }
    void setScale(int) override {}
    void setParameter(int32_t index, float normalized) override { calls.push_back({false, index, normalized}); }
    void setMeter(int32_t index, float value) override { calls.push_back({true, index, value}); }
    void setSampleRate(double) override {}
    void mouseDown(int, int, kez::ui::MouseButton, uint32_t, uint32_t) override {}
    void mouseMove(int, int, uint32_t) override {}
    void mouseUp(int, int, kez::ui::MouseButton, uint32_t) override {}
    void wheel(int, int, float, uint32_t) override {}
    bool needsPaint() const override { return false; }
    const kez::ui::Pixels& paint() override { return pixels; }

private:
    kez::ui::Pixels pixels;
};

}  // namespace

// The sessions' editors here record what reaches them.
std::unique_ptr<kez::ui::Editor> kez::ui::createEditor(const Plugin&, EditorHost&, int)
{
    // The port event test casts the session's editor down to this type, so the two must change
    // together.
    return std::make_unique<RecordingEditor>();
}

namespace {

EffectOptions withMeter()
{
    EffectOptions options;
    options.withMeter = true;
    return options;
}

// Four audio ports come first, then the controls in parameter order.
constexpr uint32_t kFirstControl = 4;
// With four audio ports, parameter i sits at port 4 + i and the meter takes the next port after
// the last control.
constexpr uint32_t kMeterPort = kFirstControl + kez::test::kNumTestParameters;

TEST(Lv2UiBridge, AGestureWritesPlainValuesToItsControlPortBetweenTouches)
{
    const TestEffect effect{withMeter()};
    Host host;
    kez::lv2::UiBridge bridge(effect, Host::write, &host, &host.touch);

    bridge.beginEdit(kez::test::kCutoff);
    // Normalized 0 and 1 are the ends of the range, expected below as 20 and 18000.
    bridge.performEdit(kez::test::kCutoff, 0.0f);
    bridge.performEdit(kez::test::kCutoff, 1.0f);
    bridge.endEdit(kez::test::kCutoff);
    // These three edits have no begin or end around them: each must still write, yet add no touch,
    // which is why two touches are expected for five writes.
    bridge.performEdit(kez::test::kActive, 0.7f);
    // The mode's index 2 is normalized 1 in the port event test, so 0.5 lies halfway, at index 1.
    bridge.performEdit(kez::test::kMode, 0.5f);
    bridge.performEdit(kez::test::kReversed, 0.25f);

    const uint32_t cutoff = kFirstControl + kez::test::kCutoff;
    ASSERT_EQ(host.touches.size(), 2u);
    EXPECT_EQ(host.touches[0].port, cutoff);
    EXPECT_TRUE(host.touches[0].grabbed);
    EXPECT_EQ(host.touches[1].port, cutoff);
    EXPECT_FALSE(host.touches[1].grabbed);

    struct Expected {
        uint32_t port;
        float value;
    };
    const Expected expected[] = {
        {cutoff, 20.0f},
        {cutoff, 18000.0f},
        {kFirstControl + kez::test::kActive, 1.0f},  // a switch's port holds 0 or 1
        {kFirstControl + kez::test::kMode, 1.0f},    // a choice's port holds its index
        {kFirstControl + kez::test::kReversed, effect.parameter(kez::test::kReversed).toPlain(0.25f)},
    };
    // Stops the test on a wrong count, since the loop indexes writes by the expected entries.
    ASSERT_EQ(host.writes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host.writes[i].port, expected[i].port);
        EXPECT_EQ(host.writes[i].size, sizeof(float));
        // Format 0 is LV2's plain float transfer for control ports.
        EXPECT_EQ(host.writes[i].format, 0u);
        EXPECT_FLOAT_EQ(host.writes[i].value, expected[i].value);
    }
}

TEST(Lv2UiBridge, WithoutTouchOrForAnIndexOutOfRangeOnlyValidWritesReachTheHost)
{
    const TestEffect effect{withMeter()};
    Host host;
    kez::lv2::UiBridge bridge(effect, Host::write, &host, nullptr);
    bridge.beginEdit(kez::test::kGain);
    bridge.performEdit(kez::test::kGain, 0.5f);
    bridge.endEdit(kez::test::kGain);
    // The nearest indices outside either end. Added to the first control port unchecked, -1 would
    // give port 3, an audio port, and the parameter count would give the meter's port.
    for (const int32_t index : {-1, static_cast<int32_t>(kez::test::kNumTestParameters)}) {
        bridge.beginEdit(index);
        bridge.performEdit(index, 0.5f);
        bridge.endEdit(index);
    }
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0].port, kFirstControl + kez::test::kGain);
    EXPECT_TRUE(host.touches.empty());
}

TEST(Lv2UiBridge, PortEventsBecomeNormalizedValuesAndMeterReadings)
{
    const TestEffect effect{withMeter()};
    Host host;
    kez::lv2::UiBridge bridge(effect, Host::write, &host, &host.touch);
    // The session needs the bridge to be constructed, so the bridge can only learn of the session
    // afterwards, through setSession.
    kez::ui::EditorSession session(effect, bridge);
    auto& editor = static_cast<RecordingEditor&>(session.editor());
    const float cutoff = 18000.0f, mode = 2.0f, reading = -12.5f, nan = std::nanf("");
    const float audio = 0.5f;
    // Dropped rather than kept for later: replaying it once the session is set would make a fourth
    // call.
    bridge.portEvent(kFirstControl + kez::test::kCutoff, sizeof(float), 0, &cutoff);  // no session yet
    bridge.setSession(&session);

    bridge.portEvent(kFirstControl + kez::test::kCutoff, sizeof(float), 0, &cutoff);
    bridge.portEvent(kFirstControl + kez::test::kMode, sizeof(float), 0, &mode);
    bridge.portEvent(kMeterPort, sizeof(float), 0, &reading);
    // None of these is a control value or reading.
    bridge.portEvent(0, sizeof(float), 0, &audio);
    bridge.portEvent(kMeterPort + 1, sizeof(float), 0, &reading);
    // From here each event differs from an accepted one in a single respect: the format, a size
    // too short for a float, a null buffer, and a NaN sent to a valid control port.
    bridge.portEvent(kMeterPort, sizeof(float), 7, &reading);
    bridge.portEvent(kMeterPort, 2, 0, &reading);
    bridge.portEvent(kMeterPort, sizeof(float), 0, nullptr);
    bridge.portEvent(kFirstControl, sizeof(float), 0, &nan);

    ASSERT_EQ(editor.calls.size(), 3u);
    EXPECT_FALSE(editor.calls[0].meter);
    EXPECT_EQ(editor.calls[0].index, kez::test::kCutoff);
    EXPECT_FLOAT_EQ(editor.calls[0].value, 1.0f);
    EXPECT_FALSE(editor.calls[1].meter);
    EXPECT_EQ(editor.calls[1].index, kez::test::kMode);
    EXPECT_FLOAT_EQ(editor.calls[1].value, 1.0f);
    EXPECT_TRUE(editor.calls[2].meter);
    EXPECT_EQ(editor.calls[2].index, 0);
    // Compared exactly, because a meter reading is passed on as it is, not normalized: -12.5 stays
    // -12.5.
    EXPECT_EQ(editor.calls[2].value, reading);
    // The host's own values are never written back.
    EXPECT_TRUE(host.writes.empty());
}

}  // namespace
