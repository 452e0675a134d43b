/*
 * Draws the moving parts of a pedal face as strips of frames and assembles them into a still
 * picture. The films are painted at scale 1 on the panel colour, one clipped frame after another,
 * while a jack starts out transparent. The screenshot copies the face's panel, picks a frame for
 * each control from its default and lays the parts at the positions the face gives. Films are
 * drawn anew on each call, so no state is shared between them.
 */
#include "PedalSprites.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Knob.h"
#include "MeterBar.h"
#include "Plugin.h"
#include "Switch.h"
#include "Theme.h"

namespace kez::ui::sprites {

namespace {

// A strip of `frames` frames of w x h on the sprites' background, each
// drawn by `draw(canvas, frameArea, frame)`.
template <typename Draw>
Pixels film(int w, int h, int frames, Draw draw)
{
    Pixels strip;
    strip.resize(w * frames, h);
    Canvas canvas(strip);
    // Filled before the frames are drawn, so that smoothed edges blend into the panel's colour.
    canvas.fill(spriteBackground());
    for (int f = 0; f < frames; ++f) {
        const Rect area{f * w, 0, w, h};
        // The clip keeps a frame's drawing from spilling into its neighbour, which shares the same
        // canvas.
        canvas.setClip(area);
        draw(canvas, area, f);
    }
    return strip;
}

// `sprite` laid on `target` at (x, y), where it is not transparent.
void place(Pixels& target, const Pixels& sprite, const Rect& frame, int x, int y)
{
    for (int row = 0; row < frame.h; ++row)
        for (int column = 0; column < frame.w; ++column) {
            const int tx = x + column;
            const int ty = y + row;
            // Parts that reach past the target are cut off here, since the write below indexes the
            // data directly.
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            const uint32_t pixel = sprite.at(frame.x + column, frame.y + row);
            // A pixel with any opacity replaces the target's, alpha included; nothing is blended.
            if ((pixel >> 24) != 0)
                target.data[static_cast<size_t>(ty) * static_cast<size_t>(target.width) + static_cast<size_t>(tx)] = pixel;
        }
}

Rect frameOf(const Pixels& strip, int frames, int frame)
{
    // Exact for a film made with the same count: 61 knob frames of 44 pixels are 2684 wide, and
    // 2684 / 61 is 44 again.
    const int w = strip.width / frames;
    return {frame * w, 0, w, strip.height};
}

MeterBar meterBarOf(const PedalFace& face, const Plugin& descriptions)
{
    // Built for its geometry alone, so it needs no ticks.
    return MeterBar(face.meterBounds, descriptions.meter(face.meterIndex), true, {});
}

}  // namespace

Color spriteBackground() { return theme::kPanel; }

Pixels knobFilm()
{
    return film(kKnobSize, kKnobSize, kKnobFrames, [](Canvas& canvas, const Rect& area, int f) {
        const float centre = 0.5f * static_cast<float>(kKnobSize);
        // Dividing by the last frame's number makes both ends exact: frame 0 shows 0, frame 30
        // shows 0.5 and frame 60 shows 1. Each step turns the pointer by 270 / 60 = 4.5 degrees.
        Knob::drawDial(canvas, static_cast<float>(area.x) + centre, centre,
                       static_cast<float>(f) / static_cast<float>(kKnobFrames - 1), 1.0f);
    });
}

Pixels switchFilm()
{
    return film(kSwitchWidth, kSwitchHeight, 2,
                [](Canvas& canvas, const Rect& area, int f) { Switch::drawToggle(canvas, area, f == 1, 1.0f); });
}

// A round metal button whose ring lights while the effect is on.
Pixels footswitchFilm()
{
    return film(kFootswitchSize, kFootswitchSize, 2, [](Canvas& canvas, const Rect& area, int f) {
        const float r = 0.5f * static_cast<float>(kFootswitchSize);
        const float cx = static_cast<float>(area.x) + r;
        // The discs go from large to small, each covering the middle of the one before. With r =
        // 26 the first two have radii 25 and 21, which leaves a lit ring 4 pixels wide.
        canvas.fillCircle(cx, r, r - 1.0f, f == 1 ? theme::kAccent : theme::kTrack);
        canvas.fillCircle(cx, r, r - 5.0f, theme::kKnobEdge);
        canvas.fillCircle(cx, r, r - 8.0f, theme::kKnobBody);
        canvas.fillCircle(cx, r, r - 16.0f, theme::kKnobEdge);
    });
}

Pixels lightFilm()
{
    return film(kLightSize, kLightSize, 2, [](Canvas& canvas, const Rect& area, int f) {
        const float r = 0.5f * static_cast<float>(kLightSize);
        canvas.fillCircle(static_cast<float>(area.x) + r, r, r - 1.0f, f == 1 ? theme::kAccent : theme::kLedOff);
    });
}

// Straight edges only: drawn on transparency, a smoothed edge would darken.
Pixels jack(bool input)
{
    Pixels picture;
    picture.resize(kJackWidth, kJackHeight);
    // Pixels::resize leaves opaque black, so the picture has to be cleared before anything is
    // drawn.
    std::fill(picture.data.begin(), picture.data.end(), 0u);
    Canvas canvas(picture);
    const int plug = 12;  // the plug's length, from the outside edge
    // The two jacks mirror each other: an input's plug covers columns 0 to 11 and its nut 12 to
    // 21, an output's nut covers 0 to 9 and its plug 10 to 21.
    const Rect body = input ? Rect{0, 4, plug, kJackHeight - 8} : Rect{kJackWidth - plug, 4, plug, kJackHeight - 8};
    const Rect nut = input ? Rect{plug, 0, kJackWidth - plug, kJackHeight} : Rect{0, 0, kJackWidth - plug, kJackHeight};
    canvas.fillRect(nut, theme::kKnobEdge);
    canvas.strokeRect(nut, 1, theme::kFrame);
    canvas.fillRect(body, theme::kKnobBody);
    canvas.strokeRect(body, 1, theme::kFrame);
    canvas.fillRect({body.x, body.y + body.h / 2 - 1, body.w, 2}, theme::kAccent);
    return picture;
}

Pixels meterLit(const PedalFace& face, const Plugin& descriptions)
{
    // The inset matches the one-pixel frame MeterBar draws around its bar at scale 1, so the
    // picture covers just the area that can light.
    const Rect inside = meterBarOf(face, descriptions).bar().inset(1);
    Pixels picture;
    picture.resize(inside.w, inside.h);
    Canvas(picture).fill(theme::kMeterLit);
    return picture;
}

int filmFrame(const Parameter& parameter, float plainValue, int frames)
{
    const PlainRange range = parameter.plainRange();
    // Stays 0 for a range without extent, which gives the first frame and avoids a division by
    // zero.
    float share = 0.0f;
    if (range.high > range.low) {
        const float value = std::clamp(plainValue, range.low, range.high);
        // For a logarithmic range of 20 to 2000, a value of 200 has the share log(10) / log(100) =
        // 0.5, frame 30 of 61; the linear share would give frame 5. The lower end must be above
        // zero for the ratio and its logarithm to exist.
        if (parameter.kind == ParameterKind::Continuous && parameter.logarithmic && range.low > 0.0f)
            share = std::log(value / range.low) / std::log(range.high / range.low);
        else
            share = (value - range.low) / (range.high - range.low);
    }
    return static_cast<int>(std::lround(share * static_cast<float>(frames - 1)));
}

Pixels screenshot(const PedalFace& face, const Plugin& descriptions)
{
    // A copy, so the face's own panel stays as it was; the meter is left as the panel shows it.
    Pixels picture = face.panel;
    const Pixels knobs = knobFilm();
    const Pixels switches = switchFilm();
    for (const PedalControl& control : face.controls) {
        const Parameter& p = descriptions.parameter(control.parameterIndex);
        const bool isSwitch = p.kind == ParameterKind::Switch;
        const Pixels& strip = isSwitch ? switches : knobs;
        // Must match the count the chosen strip was made with, because both the frame's number and
        // its width are worked out from it.
        const int frames = isSwitch ? 2 : kKnobFrames;
        place(picture, strip, frameOf(strip, frames, filmFrame(p, p.offeredDefault(), frames)), control.dial.x,
              control.dial.y);
    }
    // The page shows the effect on, as a new pedal is.
    const Pixels foot = footswitchFilm();
    place(picture, foot, frameOf(foot, 2, 1), face.footswitch.x, face.footswitch.y);
    const Pixels light = lightFilm();
    place(picture, light, frameOf(light, 2, 1), face.bypassLight.x, face.bypassLight.y);
    for (const Rect& j : face.inputJacks) place(picture, jack(true), {0, 0, kJackWidth, kJackHeight}, j.x, j.y);
    for (const Rect& j : face.outputJacks) place(picture, jack(false), {0, 0, kJackWidth, kJackHeight}, j.x, j.y);
    return picture;
}

// Each pixel of the smaller picture averages the pixels it covers, weighted
// by their opacity, so that transparent ones do not darken the edges.
Pixels shrunk(const Pixels& picture, int maxWidth, int maxHeight)
{
    // The tighter limit decides, and the 1 keeps a small picture from being enlarged: 400 x 200
    // into 100 x 100 gives a factor of 0.25 and a result of 100 x 50.
    const float factor = std::min({1.0f, static_cast<float>(maxWidth) / static_cast<float>(picture.width),
                                   static_cast<float>(maxHeight) / static_cast<float>(picture.height)});
    Pixels out;
    // A very long, thin picture could round down to no pixels on its short side, so each side
    // keeps at least one.
    out.resize(std::max(1, static_cast<int>(std::floor(static_cast<float>(picture.width) * factor))),
               std::max(1, static_cast<int>(std::floor(static_cast<float>(picture.height) * factor))));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // A column's span ends where the next one starts, so no source pixel is skipped or
            // counted twice: 10 columns shrunk to 3 are split into 0 to 2, 3 to 5 and 6 to 9.
            const int x0 = x * picture.width / out.width, x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
            const int y0 = y * picture.height / out.height, y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = picture.at(sx, sy);
                    const float alpha = static_cast<float>(p >> 24) / 255.0f;
                    sum[0] += alpha * static_cast<float>(redOf(p));
                    sum[1] += alpha * static_cast<float>(greenOf(p));
                    sum[2] += alpha * static_cast<float>(blueOf(p));
                    sum[3] += alpha;
                }
            const float count = static_cast<float>((x1 - x0) * (y1 - y0));
            uint32_t pixel = 0;
            // Where all covered pixels are transparent there is no colour to average, and the
            // result stays 0.
            if (sum[3] > 0.0f) {
                // Colour is divided by the summed opacity, but alpha by the pixel count. One
                // opaque pixel with red 200 beside one transparent pixel gives red 200 at alpha
                // 128, not a darker red.
                const auto lane = [&](float v) { return static_cast<uint32_t>(std::lround(v / sum[3])); };
                pixel = (static_cast<uint32_t>(std::lround(255.0f * sum[3] / count)) << 24) | (lane(sum[0]) << 16) |
                        (lane(sum[1]) << 8) | lane(sum[2]);
            }
            out.data[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = pixel;
        }
    return out;
}

}  // namespace kez::ui::sprites
