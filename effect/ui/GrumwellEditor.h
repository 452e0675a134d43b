// Grumwell's editor: its four groups of three controls in the order the
// signal passes them, the low-pass response and the gain-reduction meter.
#pragma once

#include <array>

#include "GrumwellParameters.h"
#include "LowPassResponse.h"
#include "WidgetEditor.h"

namespace grumwell {

// One group's controls, left to right; each group's title is the group its
// parameters are registered under.
using GroupControls = std::array<ParameterIndex, 3>;
inline constexpr std::array<GroupControls, 4> kEditorGroups = {{
    {kTube, kMech, kDistOn},
    {kCutoff, kRes, kFilterOn},
    {kAmount, kPhat, kCompOn},
    {kMix, kVolume, kMasterOn},
}};

class GrumwellEditor : public kez::ui::WidgetEditor {
public:
    GrumwellEditor(const kez::Plugin& descriptions, kez::ui::EditorHost& host, int scale);

    // The rate the response curve is drawn for. The editor cannot learn the
    // host's rate by itself, so it assumes the common 48 kHz until told.
    void setSampleRate(double rate) override;
    float sampleRate() const { return rate; }
    const LowPassResponse& response() const { return lowPass; }
    const kez::ui::CurveView& responseCurve() const { return *curve; }

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 348;
    static constexpr float kAssumedRate = 48000.0f;

private:
    void parameterChanged(int32_t index) override;
    float plain(ParameterIndex index) const;
    void updateResponse();

    float rate = kAssumedRate;
    LowPassResponse lowPass;
    kez::ui::CurveView* curve = nullptr;
};

}  // namespace grumwell
