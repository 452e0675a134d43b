#include "GrumwellEditor.h"

#include <string>

#include "Plugin.h"
#include "Theme.h"

namespace grumwell {

using namespace kez::ui;

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kHeaderHeight = 38;
constexpr int kGroupWidth = (GrumwellEditor::kWidth - 2 * kMargin - 3 * kGap) / 4;
constexpr int kGroupHeight = GroupFrame::kTitleHeight + 10 + ParameterControl::kHeight + 11;
constexpr int kControlWidth = 56;
constexpr int kLowerTop = kHeaderHeight + kGroupHeight + kGap;
constexpr int kLowerHeight = GrumwellEditor::kHeight - kMargin - kLowerTop;
constexpr int kMeterFrameWidth = 120;

// The audible decades, with a line at each 1-2-5 step and a label at each
// but the crowded 2s of the top decade.
CurveAxis frequencyAxis()
{
    return {20.0f, 20000.0f, true,
            {20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f},
            {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}, 0.0f};
}

// Deep enough to show the slope's first two octaves, high enough for the
// resonant peak at full Res, about +10 dB.
CurveAxis gainAxis()
{
    return {-30.0f, 15.0f, false, {12.0f, 6.0f, 0.0f, -6.0f, -12.0f, -18.0f, -24.0f},
            {"+12", "", "0", "", "-12", "", "-24"}, 0.0f};
}

}  // namespace

GrumwellEditor::GrumwellEditor(const kez::Plugin& descriptions, EditorHost& host, int scale)
    : WidgetEditor(descriptions, host, kWidth, kHeight, scale), lowPass(20000.0f, 0.0f, false, kAssumedRate)
{
    addLabel({kMargin + 4, 0, 300, kHeaderHeight}, descriptions.identity().name, 2, theme::kText, Align::Left);
    addLabel({kWidth - kMargin - 300, 0, 300, kHeaderHeight}, descriptions.identity().vendor, 1, theme::kDimText, Align::Right);

    for (size_t g = 0; g < kEditorGroups.size(); ++g) {
        const GroupControls& members = kEditorGroups[g];
        const Rect frame{kMargin + static_cast<int>(g) * (kGroupWidth + kGap), kHeaderHeight, kGroupWidth, kGroupHeight};
        addGroup(frame, descriptions.parameter(members[0]).group);
        const int left = frame.x + (frame.w - 3 * kControlWidth) / 2;
        const int top = frame.y + GroupFrame::kTitleHeight + 10;
        for (size_t c = 0; c < members.size(); ++c) {
            const Rect place{left + static_cast<int>(c) * kControlWidth, top, kControlWidth, ParameterControl::kHeight};
            if (descriptions.parameter(members[c]).kind == kez::ParameterKind::Switch)
                addSwitch(place, members[c]);
            else
                addKnob(place, members[c]);
        }
    }

    // The one curve is the low-pass's: the filter is linear, so its curve is
    // exactly what the effect does to every signal. The saturation's mech
    // path lifts lows and highs before its clipper, which no single transfer
    // curve describes, and the compressor's gain moves with the signal.
    const Rect responseFrame{kMargin, kLowerTop, kWidth - 2 * kMargin - kGap - kMeterFrameWidth, kLowerHeight};
    addGroup(responseFrame, descriptions.parameter(kCutoff).group + " response");
    const Rect curveArea{responseFrame.x + 10, responseFrame.y + GroupFrame::kTitleHeight + 4, responseFrame.w - 16,
                         responseFrame.h - GroupFrame::kTitleHeight - 10};
    curve = &addCurve(curveArea, frequencyAxis(), gainAxis(), [this](float hz) { return lowPass.gainDb(hz); });

    const Rect meterFrame{responseFrame.right() + kGap, kLowerTop, kMeterFrameWidth, kLowerHeight};
    addGroup(meterFrame, descriptions.meter(kGainReductionMeter).name);
    const Rect meterArea{meterFrame.x + 32, meterFrame.y + GroupFrame::kTitleHeight + 6, 60,
                         meterFrame.h - GroupFrame::kTitleHeight - 12};
    addMeterBar(meterArea, kGainReductionMeter, true, {0.0f, 12.0f, 24.0f, 36.0f, 48.0f, 60.0f});

    updateResponse();
}

float GrumwellEditor::plain(ParameterIndex index) const { return plugin().parameter(index).toPlain(value(index)); }

void GrumwellEditor::updateResponse()
{
    const bool filterOn = plain(kFilterOn) >= 0.5f;
    lowPass = LowPassResponse(plain(kCutoff), plain(kRes), filterOn, rate);
    curve->setDimmed(!filterOn);
    invalidate(*curve);
}

void GrumwellEditor::setSampleRate(double hostRate)
{
    if (!(hostRate >= kez::Plugin::kMinSampleRate && hostRate <= kez::Plugin::kMaxSampleRate)) return;
    // The effect runs at the rate as a float; so is the curve drawn.
    const float newRate = static_cast<float>(hostRate);
    if (newRate == rate) return;
    rate = newRate;
    updateResponse();
}

void GrumwellEditor::parameterChanged(int32_t index)
{
    if (index == kCutoff || index == kRes || index == kFilterOn) updateResponse();
}

}  // namespace grumwell
