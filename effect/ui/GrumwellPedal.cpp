// Grumwell as a pedal on a web page: the editor's four groups in two rows,
// the gain-reduction meter beside them, the footswitch below, stereo jacks
// on either side.
#include <algorithm>
#include <string>

#include "BitmapFont.h"
#include "GroupFrame.h"
#include "GrumwellEditor.h"
#include "MeterBar.h"
#include "ParameterControl.h"
#include "PedalFace.h"
#include "PedalSprites.h"
#include "Plugin.h"
#include "Theme.h"

namespace {

using namespace kez::ui;
using grumwell::kEditorGroups;

// The jacks reach this far beyond the body.
constexpr int kJackReach = 16;
constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kHeaderHeight = 34;
constexpr int kControlWidth = 56;
// Three controls side by side plus 8 pixels at each end: 3 * 56 + 16 = 184.
constexpr int kGroupWidth = 3 * kControlWidth + 16;
// The 6 above the controls is the same 6 that sets their top in createPedalFace; change both
// together or the margins become uneven.
constexpr int kGroupHeight = GroupFrame::kTitleHeight + 6 + ParameterControl::kHeight + 6;
constexpr int kMeterFrameWidth = 110;
constexpr int kFootHeight = 76;
// Each group column brings the gap to its right, so the second gap separates the groups from the
// meter: 20 + 2 * 190 + 110 = 510.
constexpr int kBodyWidth = 2 * kMargin + 2 * (kGroupWidth + kGap) + kMeterFrameWidth;
// Two gaps: one between the group rows, one above the foot.
constexpr int kFootTop = kHeaderHeight + 2 * kGroupHeight + 2 * kGap;
constexpr int kBodyHeight = kFootTop + kFootHeight + kMargin;

// A control's name above it, as the editor draws it.
void drawName(Canvas& canvas, const Rect& place, const std::string& name)
{
    font::drawText(canvas, name, place.x + place.w / 2, place.y, 1, theme::kText, Align::Center);
}

// Paints only the name into the panel. The control and its value are recorded as rectangles in
// face.controls under the parameter's index, in the order of the calls.
void placeControl(kez::ui::PedalFace& face, Canvas& canvas, const kez::Plugin& plugin, int32_t index, const Rect& place)
{
    const kez::Parameter& p = plugin.parameter(index);
    drawName(canvas, place, p.name);
    const int cx = place.x + place.w / 2;
    // Knobs and switches share this centre whatever their sprite's size, so a mixed row stays
    // aligned.
    const int cy = place.y + ParameterControl::kControlTop + ParameterControl::kControlSize / 2;
    const bool isSwitch = p.kind == kez::ParameterKind::Switch;
    const int w = isSwitch ? sprites::kSwitchWidth : sprites::kKnobSize;
    const int h = isSwitch ? sprites::kSwitchHeight : sprites::kKnobSize;
    face.controls.push_back({index, {cx - w / 2, cy - h / 2, w, h},
                             {place.x + 1, place.y + ParameterControl::kValueTop - 2, place.w - 2, 13}});
}

}  // namespace

// Paints frames, names and the meter's scale into the panel, and records bounds for what is not
// painted here: controls, values, meter, footswitch, light and jacks. All coordinates are panel
// pixels, so they include the body's offset of kJackReach.
kez::ui::PedalFace kez::ui::createPedalFace(const Plugin& plugin)
{
    PedalFace face;
    face.width = kBodyWidth + 2 * kJackReach;
    face.height = kBodyHeight;
    face.panel.resize(face.width, face.height);
    // The strips beside the body are not filled later and keep this zero.
    std::fill(face.panel.data.begin(), face.panel.data.end(), 0u);
    Canvas canvas(face.panel);
    const Rect body{kJackReach, 0, kBodyWidth, kBodyHeight};
    canvas.fillRect(body, theme::kBackground);
    canvas.strokeRect(body, 1, theme::kFrame);
    font::drawText(canvas, plugin.identity().name, body.x + kMargin + 4, 10, 2, theme::kText);
    font::drawText(canvas, plugin.identity().vendor, body.right() - kMargin - 4, 14, 1, theme::kDimText, Align::Right);

    // The editor's groups, two to a row; the effect's own switch is the footswitch.
    for (size_t g = 0; g < kEditorGroups.size(); ++g) {
        // Column from g % 2, row from g / 2: group 3 lands in the second column of the second row,
        // at x = 16 + 10 + 190 = 216.
        const Rect frame{body.x + kMargin + static_cast<int>(g % 2) * (kGroupWidth + kGap),
                         kHeaderHeight + static_cast<int>(g / 2) * (kGroupHeight + kGap), kGroupWidth, kGroupHeight};
        GroupFrame(frame, plugin.parameter(kEditorGroups[g][0]).group).draw(canvas, 1);
        std::vector<int32_t> shown;
        // A parameter that enables the effect gets no place here, so a group may show fewer
        // controls than it lists.
        for (const int32_t index : kEditorGroups[g])
            if (!plugin.parameter(index).enablesEffect) shown.push_back(index);
        // Centred by the number shown: three controls start 8 pixels into the frame, two start
        // (184 - 112) / 2 = 36 pixels in.
        const int left = frame.x + (frame.w - static_cast<int>(shown.size()) * kControlWidth) / 2;
        const int top = frame.y + GroupFrame::kTitleHeight + 6;
        for (size_t c = 0; c < shown.size(); ++c)
            placeControl(face, canvas, plugin, shown[c],
                         {left + static_cast<int>(c) * kControlWidth, top, kControlWidth, ParameterControl::kHeight});
    }

    // As tall as both group rows with the gap between them. It starts at 406 and ends at 516, the
    // margin short of the body's right edge at 526.
    const Rect meterFrame{body.x + kMargin + 2 * (kGroupWidth + kGap), kHeaderHeight, kMeterFrameWidth,
                          2 * kGroupHeight + kGap};
    face.meterIndex = grumwell::kGainReductionMeter;
    GroupFrame(meterFrame, plugin.meter(face.meterIndex).name).draw(canvas, 1);
    face.meterBounds = {meterFrame.x + 30, meterFrame.y + GroupFrame::kTitleHeight + 8, 60,
                     meterFrame.h - GroupFrame::kTitleHeight - 16 + MeterBar::kTextHeight};
    // This temporary bar takes the very bounds stored in the face, so the painted scale lines up
    // with a level drawn there later.
    MeterBar(face.meterBounds, plugin.meter(face.meterIndex), true, {0.0f, 12.0f, 24.0f, 36.0f, 48.0f, 60.0f})
        .drawScale(canvas, 1);

    const Rect foot{body.x + kMargin, kFootTop, body.w - 2 * kMargin, kFootHeight};
    canvas.fillRect(foot, sprites::spriteBackground());
    canvas.strokeRect(foot, 1, theme::kFrame);
    face.footswitch = {foot.x + (foot.w - sprites::kFootswitchSize) / 2, foot.y + (foot.h - sprites::kFootswitchSize) / 2,
                       sprites::kFootswitchSize, sprites::kFootswitchSize};
    // The 40 pixels run from the light's left edge to the footswitch's left edge, so they include
    // the light's own width.
    face.bypassLight = {face.footswitch.x - 40, foot.y + (foot.h - sprites::kLightSize) / 2, sprites::kLightSize,
                        sprites::kLightSize};
    font::drawText(canvas, plugin.parameter(grumwell::kMasterOn).name, face.footswitch.right() + 18,
                   foot.y + (foot.h - font::kLineHeight) / 2, 1, theme::kText);

    // Pedalboard hosts find the jacks by scanning the picture from its edges.
    for (int j = 0; j < 2; ++j) {
        const int y = 120 + j * 50;
        // Inputs start at x = 0 and outputs end at the panel's full width, so both touch the
        // picture's edges. The pairs share their heights, 120 and 170.
        face.inputJacks.push_back({0, y, sprites::kJackWidth, sprites::kJackHeight});
        face.outputJacks.push_back({face.width - sprites::kJackWidth, y, sprites::kJackWidth, sprites::kJackHeight});
    }
    face.color = "black";
    face.knob = "black";
    face.model = "boxy";
    face.panelName = "3-knobs";
    return face;
}
