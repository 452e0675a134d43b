#include "Lv2Description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

#include "Lv2Ports.h"

namespace kez::lv2 {

namespace {

const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string iri(const std::string& uri) { return "<" + uri + ">"; }

// The shortest decimal that reads back as the same float, always with a
// point: a Turtle decimal, never an integer, and independent of the locale.
std::string decimal(float value)
{
    if (!std::isfinite(value)) throw std::invalid_argument("a value to describe is not finite");
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string out(text, result.ptr);
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

bool isSymbol(const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string slug(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

float clampToRange(const Parameter& p, float v)
{
    const PlainRange range = p.plainRange();
    return std::fmin(std::fmax(v, range.low), range.high);
}

std::string unitOf(const std::string& unit)
{
    if (unit.empty()) return "";
    struct Known {
        const char* label;
        const char* term;
    };
    static const Known known[] = {{"dB", "units:db"}, {"%", "units:pc"}, {"Hz", "units:hz"},
                                  {"kHz", "units:khz"}, {"ms", "units:ms"}, {"s", "units:s"}};
    for (const Known& k : known)
        if (unit == k.label) return "units:unit " + std::string(k.term);
    return "units:unit [ a units:Unit ; rdfs:label " + quoted(unit) + " ; units:symbol " + quoted(unit) +
           " ; units:render " + quoted("%f " + unit) + " ]";
}

std::string audioPort(uint32_t index, uint32_t channel, uint32_t count, bool input)
{
    std::string out = "    lv2:port [\n";
    out += std::string("        a lv2:AudioPort , ") + (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(audioPortSymbol(input, channel, count)) + " ;\n";
    out += "        lv2:name " + quoted(audioPortName(input, channel, count)) + "\n";
    return out + "    ]";
}

std::string controlPort(const Parameter& p, uint32_t index)
{
    std::string out = "    lv2:port [\n";
    out += "        a lv2:InputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(p.id) + " ;\n";
    out += "        lv2:name " + quoted(p.name) + " ;\n";
    const PlainRange range = p.plainRange();
    switch (p.kind) {
    case ParameterKind::Switch:
        out += "        lv2:portProperty lv2:toggled ;\n";
        break;
    case ParameterKind::Integer:
        out += "        lv2:portProperty lv2:integer ;\n";
        break;
    case ParameterKind::Choice:
        out += "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        for (size_t c = 0; c < p.choices.size(); ++c)
            out += "        lv2:scalePoint [ rdfs:label " + quoted(p.choices[c]) + " ; rdf:value " +
                   decimal(static_cast<float>(c)) + " ] ;\n";
        break;
    case ParameterKind::Continuous:
        if (p.logarithmic && p.minValue > 0.0f && p.maxValue > 0.0f)
            out += "        lv2:portProperty pprops:logarithmic ;\n";
        break;
    }
    if (!p.automatable) out += "        lv2:portProperty pprops:notAutomatic ;\n";
    const std::string unit = unitOf(p.unit);
    if (!unit.empty()) out += "        " + unit + " ;\n";
    out += "        lv2:default " + decimal(p.offeredDefault()) + " ;\n";
    out += "        lv2:minimum " + decimal(range.low) + " ;\n";
    out += "        lv2:maximum " + decimal(range.high) + "\n";
    return out + "    ]";
}

void checkPortSymbols(const Plugin& plugin)
{
    const PortLayout ports(plugin);
    std::set<std::string> symbols;
    for (uint32_t c = 0; c < ports.numInputs; ++c) symbols.insert(audioPortSymbol(true, c, ports.numInputs));
    for (uint32_t c = 0; c < ports.numOutputs; ++c) symbols.insert(audioPortSymbol(false, c, ports.numOutputs));
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const std::string& id = plugin.parameter(i).id;
        if (!isSymbol(id)) throw std::invalid_argument("parameter id \"" + id + "\" is no valid port symbol");
        if (!symbols.insert(id).second) throw std::invalid_argument("two ports named \"" + id + "\"");
    }
}

void checkPresetNames(const Plugin& plugin)
{
    std::set<std::string> slugs;
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) {
        const std::string s = slug(plugin.program(i).name);
        if (s.empty()) throw std::invalid_argument("program " + std::to_string(i) + " has no usable name");
        if (!slugs.insert(s).second) throw std::invalid_argument("two programs named like \"" + s + "\"");
    }
}

}  // namespace

std::string presetUri(const Plugin& plugin, const BundleInfo& bundle, int32_t index)
{
    return bundle.uri + "#preset-" + slug(plugin.program(index).name);
}

std::string manifestTtl(const Plugin& plugin, const BundleInfo& bundle)
{
    checkPresetNames(plugin);
    std::string out = kPrefixes;
    out += iri(bundle.uri) + "\n";
    out += "    a lv2:Plugin ;\n";
    out += "    lv2:binary " + iri(bundle.binary) + " ;\n";
    out += "    rdfs:seeAlso " + iri(bundle.pluginFile) + " .\n";
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) {
        out += "\n";
        out += iri(presetUri(plugin, bundle, i)) + "\n";
        out += "    a pset:Preset ;\n";
        out += "    lv2:appliesTo " + iri(bundle.uri) + " ;\n";
        out += "    rdfs:label " + quoted(plugin.program(i).name) + " ;\n";
        out += "    rdfs:seeAlso " + iri(bundle.presetsFile) + " .\n";
    }
    return out;
}

std::string pluginTtl(const Plugin& plugin, const BundleInfo& bundle)
{
    checkPortSymbols(plugin);
    const PortLayout ports(plugin);
    std::string out = kPrefixes;
    out += iri(bundle.uri) + "\n";
    out += "    a lv2:Plugin , doap:Project ;\n";
    out += "    doap:name " + quoted(plugin.effectName != nullptr ? plugin.effectName : "") + " ;\n";
    if (plugin.vendorName != nullptr)
        out += "    doap:maintainer [ foaf:name " + quoted(plugin.vendorName) + " ] ;\n";
    out += "    lv2:minorVersion " + std::to_string(bundle.minorVersion) + " ;\n";
    out += "    lv2:microVersion " + std::to_string(bundle.microVersion) + " ;\n";
    // Nothing is required of the host; a URID map only adds saved state.
    out += "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n";
    out += "    lv2:extensionData state:interface ;\n";
    std::string separator;
    for (uint32_t c = 0; c < ports.numInputs; ++c)
        out += std::exchange(separator, " ;\n") + audioPort(c, c, ports.numInputs, true);
    for (uint32_t c = 0; c < ports.numOutputs; ++c)
        out += std::exchange(separator, " ;\n") + audioPort(ports.firstOutput() + c, c, ports.numOutputs, false);
    for (uint32_t i = 0; i < ports.numControls; ++i)
        out += std::exchange(separator, " ;\n") +
               controlPort(plugin.parameter(static_cast<int32_t>(i)), ports.firstControl() + i);
    out += " .\n";
    return out;
}

std::string presetsTtl(const Plugin& plugin, const BundleInfo& bundle)
{
    checkPresetNames(plugin);
    const PortLayout ports(plugin);
    std::string out = kPrefixes;
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) {
        const Program& program = plugin.program(i);
        out += iri(presetUri(plugin, bundle, i)) + "\n";
        out += "    a pset:Preset ;\n";
        out += "    lv2:appliesTo " + iri(bundle.uri) + " ;\n";
        out += "    rdfs:label " + quoted(program.name);
        // A program sets the parameters its list covers; a NaN entry leaves
        // its parameter alone, as loading the program does.
        const size_t count = std::min(program.plainValues.size(), static_cast<size_t>(ports.numControls));
        for (size_t p = 0; p < count; ++p) {
            const float value = program.plainValues[p];
            if (std::isnan(value)) continue;
            const Parameter& parameter = plugin.parameter(static_cast<int32_t>(p));
            out += " ;\n    lv2:port [ lv2:symbol " + quoted(parameter.id) + " ; pset:value " +
                   decimal(clampToRange(parameter, value)) + " ]";
        }
        out += " .\n\n";
    }
    return out;
}

}  // namespace kez::lv2
