/*
 * Builds the texts a web host draws the pedal from: the Turtle description, the HTML icon and its
 * CSS. All three builders run checkFace() before writing anything, and then index the plug-in's
 * tables without further checks. The HTML and the CSS meet in the class names cls() makes, so a
 * name changed in one must change in the other. Places and sizes come from the face's rectangles
 * and go inline into the HTML; the CSS holds the pictures and states.
 */
#include "ModguiFiles.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "../Lv2Ports.h"
#include "../Lv2Turtle.h"
#include "MeterBar.h"
#include "PedalSprites.h"
#include "Theme.h"

namespace kez::lv2::modgui {

namespace {

using ui::Rect;

// Every class name carries the host's {{{cns}}}, so that two plug-ins'
// pedals on one page never share a rule.
std::string cls(const char* name) { return std::string("kez-") + name + "{{{cns}}}"; }

// An inline style in pixels, counted from the enclosing positioned element. A Rect of {4, 6, 20,
// 10} gives left 4, top 6, width 20 and height 10.
std::string box(const Rect& r)
{
    return "left:" + std::to_string(r.x) + "px;top:" + std::to_string(r.y) + "px;width:" + std::to_string(r.w) +
           "px;height:" + std::to_string(r.h) + "px";
}

// Triple braces make Mustache insert the host's text as it is; double ones would escape it for
// HTML.
std::string image(const char* file) { return std::string("url(/resources/") + file + "{{{ns}}})"; }

std::string cssColor(ui::Color c)
{
    // Room for the # sign, six hex digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", ui::redOf(c), ui::greenOf(c), ui::blueOf(c));
    return text;
}

// Names may hold anything; the page must not read them as markup.
std::string escaped(const std::string& text)
{
    // Each character of the input is looked at once, so the ampersands of entities written here
    // are not escaped again. Single quotes pass unchanged, which is enough because the attributes
    // in the template stand in double quotes.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Mustache would read two braces as a tag.
        case '{': out += "&#123;"; break;
        case '}': out += "&#125;"; break;
        default: out += c;
        }
    }
    return out;
}

// The meter test also refuses a plug-in without meters, since no index is then in range.
void checkFace(const Plugin& plugin, const ui::PedalFace& face)
{
    for (const ui::PedalControl& c : face.controls)
        if (c.parameterIndex < 0 || c.parameterIndex >= plugin.numParameters())
            throw std::invalid_argument("the pedal shows a parameter the plug-in lacks");
    if (face.meterIndex < 0 || face.meterIndex >= plugin.numMeters())
        throw std::invalid_argument("the pedal's meter is none of the plug-in's");
    if (bypassParameter(plugin) < 0) throw std::invalid_argument("no switch enables the plug-in: nothing for the footswitch");
}

// Builds a MeterBar just to ask where its bar lies, so the geometry is not worked out a second
// time here.
Rect meterInside(const Plugin& plugin, const ui::PedalFace& face)
{
    return ui::MeterBar(face.meterBounds, plugin.meter(face.meterIndex), true, {}).bar().inset(1);
}

}  // namespace

int32_t bypassParameter(const Plugin& plugin)
{
    // If several parameters carry the flag, the lowest index wins.
    for (int32_t i = 0; i < plugin.numParameters(); ++i)
        if (plugin.parameter(i).enablesEffect) return i;
    return -1;
}

std::string modguiTtl(const Plugin& plugin, const BundleInfo& bundle, const ui::PedalFace& face)
{
    checkFace(plugin, face);
    // A std::string, because the constants are plain char pointers, which + cannot join with each
    // other.
    const std::string folder = kFolder;
    std::string out =
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix modgui: <http://moddevices.com/ns/modgui#> .\n\n";
    out += iri(bundle.uri) + "\n    modgui:gui [\n";
    // These references are relative: a reader resolves them against the place of the description
    // itself, so they hold wherever the bundle is installed.
    out += "        modgui:resourcesDirectory " + iri(folder) + " ;\n";
    out += "        modgui:iconTemplate " + iri(folder + "/" + kIconTemplate) + " ;\n";
    out += "        modgui:stylesheet " + iri(folder + "/" + kStylesheet) + " ;\n";
    out += "        modgui:screenshot " + iri(folder + "/" + kScreenshot) + " ;\n";
    out += "        modgui:thumbnail " + iri(folder + "/" + kThumbnail) + " ;\n";
    out += "        modgui:javascript " + iri(folder + "/" + kScript) + " ;\n";
    out += "        modgui:brand " + quoted(bundle.brand) + " ;\n";
    out += "        modgui:label " + quoted(bundle.label) + " ;\n";
    out += "        modgui:model " + quoted(face.model) + " ;\n";
    out += "        modgui:panel " + quoted(face.panelName) + " ;\n";
    out += "        modgui:color " + quoted(face.color) + " ;\n";
    out += "        modgui:knob " + quoted(face.knob) + " ;\n";
    // The names the pedal shows, in the order of the ports.
    std::vector<int32_t> shown;
    for (const ui::PedalControl& c : face.controls) shown.push_back(c.parameterIndex);
    // Control ports follow parameter order, so sorting the parameter indexes sorts by port,
    // whatever order the face lists its controls in.
    std::sort(shown.begin(), shown.end());
    // The index written counts the shown controls from 0 and is not a port number. A face with
    // parameters 5, 0 and 2 writes index 0 for parameter 0, 1 for parameter 2 and 2 for parameter
    // 5.
    for (size_t i = 0; i < shown.size(); ++i) {
        const Parameter& p = plugin.parameter(shown[i]);
        out += "        modgui:port [ lv2:index " + std::to_string(i) + " ; lv2:symbol " + quoted(p.id) +
               " ; lv2:name " + quoted(p.name) + " ] ;\n";
    }
    // The last property ends without a semicolon; one added after it needs a semicolon here.
    out += "        modgui:monitoredOutputs [ lv2:symbol " + quoted(plugin.meter(face.meterIndex).id) + " ]\n";
    return out + "    ] .\n";
}

std::string iconTemplate(const Plugin& plugin, const ui::PedalFace& face)
{
    checkFace(plugin, face);
    const PortLayout ports(plugin);
    std::string out = "<div class=\"" + cls("pedal") + "\" style=\"width:" + std::to_string(face.width) +
                      "px;height:" + std::to_string(face.height) + "px\">\n";
    // The handle covers the whole pedal and has to come first: the later elements then stack above
    // it and get the pointer before it does.
    out += "  <div class=\"" + cls("handle") + "\" mod-role=\"drag-handle\" style=\"" +
           box({0, 0, face.width, face.height}) + "\"></div>\n";
    for (const ui::PedalControl& c : face.controls) {
        const Parameter& p = plugin.parameter(c.parameterIndex);
        const bool isSwitch = p.kind == ParameterKind::Switch;
        // The control and its value text share one box, so that pointing at
        // either shows the value.
        const int left = std::min(c.dial.x, c.valueText.x);
        const int right = std::max(c.dial.right(), c.valueText.right());
        // The box runs from the top of the dial to the bottom of the text, so the text has to sit
        // below the dial. A dial of {10, 20, 40, 40} with a text of {5, 62, 50, 13} gives {5, 20,
        // 50, 55}. The children are placed from that corner, the dial at 5, 0 and the text at 0,
        // 42.
        const Rect outer{left, c.dial.y, right - left, c.valueText.bottom() - c.dial.y};
        out += "  <div class=\"" + cls("control") + "\" style=\"" + box(outer) + "\">\n";
        // Every kind other than Switch is drawn as a knob.
        out += "    <div class=\"" + cls(isSwitch ? "switch" : "knob") +
               "\" mod-role=\"input-control-port\" mod-port-symbol=\"" + escaped(p.id) + "\" mod-widget=\"" +
               (isSwitch ? "switch" : "film") + "\" title=\"" + escaped(p.name) + "\" style=\"" +
               box({c.dial.x - outer.x, c.dial.y - outer.y, c.dial.w, c.dial.h}) + "\"></div>\n";
        out += "    <div class=\"" + cls("value") + "\" mod-role=\"input-control-value\" mod-port-symbol=\"" + escaped(p.id) +
               "\" style=\"" + box({c.valueText.x - outer.x, c.valueText.y - outer.y, c.valueText.w, c.valueText.h}) +
               "\"></div>\n";
        out += "  </div>\n";
    }
    out += "  <div class=\"" + cls("footswitch") + "\" mod-role=\"bypass\" style=\"" + box(face.footswitch) +
           "\"></div>\n";
    out += "  <div class=\"" + cls("light") + "\" mod-role=\"bypass-light\" style=\"" + box(face.bypassLight) +
           "\"></div>\n";
    // Stops at the shorter of places and channels, so spare places draw nothing and a channel
    // without a place gets no jack. The symbol depends on the full count, not on the jacks drawn:
    // two inputs are in_l and in_r, a single one is in_1.
    const auto jacks = [&](const std::vector<Rect>& places, bool input, uint32_t count) {
        for (size_t j = 0; j < places.size() && j < count; ++j)
            out += "  <div class=\"" + cls(input ? "jack-in" : "jack-out") + "\" mod-role=\"" +
                   (input ? "input-audio-port" : "output-audio-port") + "\" mod-port-symbol=\"" +
                   audioPortSymbol(input, static_cast<uint32_t>(j), count) + "\" style=\"" + box(places[j]) +
                   "\"></div>\n";
    };
    jacks(face.inputJacks, true, ports.numInputs);
    jacks(face.outputJacks, false, ports.numOutputs);
    const Meter& meter = plugin.meter(face.meterIndex);
    char range[64];
    // Nine significant digits are enough to read the same float back. A finite float takes at most
    // 15 characters this way, so two of them, the 31 fixed characters and the terminating zero
    // need 62 of the 64 bytes.
    std::snprintf(range, sizeof range, "data-minimum=\"%.9g\" data-maximum=\"%.9g\"", static_cast<double>(meter.minValue),
                  static_cast<double>(meter.maxValue));
    out += "  <div class=\"" + cls("meter") + "\" data-kez-meter=\"" + escaped(meter.id) + "\" " + range + " style=\"" +
           box(meterInside(plugin, face)) + "\"><div class=\"" + cls("meter-lit") + "\"></div></div>\n";
    return out + "</div>\n";
}

std::string stylesheet(const Plugin& plugin, const ui::PedalFace& face)
{
    checkFace(plugin, face);
    using namespace ui::sprites;
    const auto px = [](int v) { return std::to_string(v) + "px"; };
    std::string out;
    out += "." + cls("pedal") + " { position: relative; background: " + image("panel.png") +
           " no-repeat 0 0; user-select: none; }\n";
    // This makes the inline boxes count from the pedal or control around them. A class with an
    // element outranks a class alone, so a position set in one of the single-class rules below
    // would have no effect.
    out += "." + cls("pedal") + " div { position: absolute; box-sizing: border-box; }\n";
    out += "." + cls("knob") + " { background: " + image("knob.png") + " no-repeat 0 0; cursor: ns-resize; }\n";
    out += "." + cls("switch") + " { background: " + image("switch.png") + " no-repeat 0 0; cursor: pointer; }\n";
    out += "." + cls("footswitch") + " { background: " + image("footswitch.png") +
           " no-repeat 0 0; cursor: pointer; }\n";
    // The lit frame lies one frame width to the right in the same picture, so moving the
    // background left by that width shows it.
    out += "." + cls("footswitch") + ".on { background-position: -" + px(kFootswitchSize) + " 0; }\n";
    out += "." + cls("light") + " { background: " + image("light.png") + " no-repeat 0 0; }\n";
    out += "." + cls("light") + ".on { background-position: -" + px(kLightSize) + " 0; }\n";
    out += "." + cls("jack-in") + " { background: " + image("jack-in.png") + " no-repeat 0 0; }\n";
    out += "." + cls("jack-out") + " { background: " + image("jack-out.png") + " no-repeat 0 0; }\n";
    // Height 0 leaves the meter dark until a height is set on the element.
    out += "." + cls("meter-lit") + " { left: 0; top: 0; width: 100%; height: 0; background: " + image("meter.png") +
           " no-repeat 0 0; }\n";
    // The pictures hold every name; a value shows while the pointer is on its control.
    out += "." + cls("value") + " { visibility: hidden; font: 10px/13px sans-serif; text-align: center; color: " +
           cssColor(ui::theme::kText) + "; background: " + cssColor(ui::theme::kMeterDark) + "; border-radius: 3px; }\n";
    // A hidden element takes no pointer, but the control's box lies behind it, so pointing at the
    // empty text area shows the value too.
    out += "." + cls("control") + ":hover ." + cls("value") + " { visibility: visible; }\n";
    return out;
}

}  // namespace kez::lv2::modgui
