/*
 * Builds the three Turtle texts of an LV2 bundle as strings, which the caller writes to disk.
 * bundleInfo turns the identity into a record the caller may add to, and manifestTtl, pluginTtl
 * and presetsTtl each combine that record with the plug-in's own tables. Names that must agree
 * between the texts, such as preset URIs, group URIs and port symbols, are computed by shared
 * helpers instead of being passed along. A failed check throws, so a caller gets a complete text
 * or none.
 */
#include "Lv2Description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "../HostSurface.h"
#include "Lv2Ports.h"
#include "Lv2Turtle.h"
#include "Lv2UiDescription.h"

namespace kez::lv2 {

namespace {

// mod: is the vocabulary pedalboard hosts read a pedal's labels from.
const char* const kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix mod: <http://moddevices.com/ns/mod#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix param: <http://lv2plug.in/ns/ext/parameters#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The shortest decimal that reads back as the same float, always with a
// point: a Turtle decimal, never an integer, and independent of the locale.
std::string decimal(float value)
{
    // Infinity and NaN have no Turtle decimal form, so they stop the build here.
    if (!std::isfinite(value)) throw std::invalid_argument("a value to describe is not finite");
    char text[64];
    // Fixed notation matters because an exponent would make the number a Turtle double. The
    // longest outputs, tiny floats near 1e-38 with all their digits, take about 50 characters, so
    // 64 leaves room.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string out(text, result.ptr);
    // 440 comes out of to_chars as "440" and becomes "440.0"; 0.5 already has its point and stays.
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

// An integer where the port is declared to hold only integers.
std::string integerOr(float value, bool integral)
{
    // With integral set, 3.0 is written "3", while 2.5 falls through and keeps its fraction. The
    // bound keeps the cast well inside long long, and a value that is not finite goes on to
    // decimal, which throws.
    if (integral && std::isfinite(value) && value == std::nearbyint(value) && std::fabs(value) < 1.0e9f)
        return std::to_string(static_cast<long long>(value));
    return decimal(value);
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
size_t characters(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for exactly
    // those. A two-byte letter therefore counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The LV2 rule for symbols: ASCII letters, digits and underscores, with no digit in front. Port
// ids, group symbols and class names all pass through it, and the explicit ranges keep the locale
// out of the answer.
bool isSymbol(const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Lowercases ASCII letters and folds each run of other characters into one dash, with none at
// either end: "Low  End (2)" becomes "low-end-2". Bytes outside ASCII count as separators, so a
// name without ASCII letters or digits yields an empty string, which callers have to refuse.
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

// "Low End" becomes "low_end": a group's symbol from its name.
std::string groupSymbol(const std::string& name)
{
    // A symbol may not hold a dash, hence the underscores. A leading digit survives, so "2 Band"
    // gives "2_band", which groupsOf then rejects.
    std::string out = slug(name);
    std::replace(out.begin(), out.end(), '-', '_');
    return out;
}

// Ports refer to a group by this URI and the group describes itself under it, so both must come
// from here or the link breaks.
std::string groupUri(const BundleInfo& bundle, const std::string& name) { return bundle.uri + "#" + groupSymbol(name); }

float clampToRange(const Parameter& p, float v)
{
    // fmax and fmin ignore a NaN operand, so a NaN would come out as the low end of the range.
    // Callers that give NaN a meaning must test for it first.
    const PlainRange range = p.plainRange();
    return std::fmin(std::fmax(v, range.low), range.high);
}

// Returns a whole predicate and object without the closing semicolon, or an empty string for a
// value that has no unit.
std::string unitOf(const std::string& unit)
{
    if (unit.empty()) return "";
    struct Known {
        const char* label;
        const char* term;
    };
    // The match is exact, case included: "Hz" finds the standard term, "hz" gets a unit of its own
    // below.
    static const Known known[] = {{"dB", "units:db"}, {"%", "units:pc"}, {"Hz", "units:hz"},
                                  {"kHz", "units:khz"}, {"ms", "units:ms"}, {"s", "units:s"}};
    for (const Known& k : known)
        if (unit == k.label) return "units:unit " + std::string(k.term);
    // An unlisted unit is described in place. For "st" the label and symbol are "st" and the
    // render format is "%f st", where the host puts the number.
    return "units:unit [ a units:Unit ; rdfs:label " + quoted(unit) + " ; units:symbol " + quoted(unit) +
           " ; units:render " + quoted("%f " + unit) + " ]";
}

// index counts across all the plug-in's ports, channel only within its own direction. The block
// ends without a separator because pluginTtl puts one between ports.
std::string audioPort(uint32_t index, uint32_t channel, uint32_t count, bool input)
{
    std::string out = "    lv2:port [\n";
    out += std::string("        a lv2:AudioPort , ") + (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(audioPortSymbol(input, channel, count)) + " ;\n";
    out += "        lv2:name " + quoted(audioPortName(input, channel, count)) + "\n";
    return out + "    ]";
}

// What every control port opens with: its direction, place and names.
std::string controlPortHead(bool input, uint32_t index, const std::string& symbol, const std::string& name,
                            const std::string& comment)
{
    // The bracket stays open and the last line ends in a semicolon, so more properties have to
    // follow; controlPortTail supplies the final ones and closes it.
    std::string out = "    lv2:port [\n";
    out += input ? "        a lv2:InputPort , lv2:ControlPort ;\n" : "        a lv2:OutputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(symbol) + " ;\n";
    out += "        lv2:name " + quoted(name) + " ;\n";
    if (!comment.empty()) out += "        rdfs:comment " + quoted(comment) + " ;\n";
    return out;
}

// And what it closes with: its unit, default and range, written as given.
std::string controlPortTail(const std::string& unitName, const std::string& defaultValue, const std::string& low,
                            const std::string& high)
{
    std::string out;
    // The unit is optional, but the maximum always comes last and so carries no semicolon before
    // the bracket.
    const std::string unit = unitOf(unitName);
    if (!unit.empty()) out += "        " + unit + " ;\n";
    out += "        lv2:default " + defaultValue + " ;\n";
    out += "        lv2:minimum " + low + " ;\n";
    out += "        lv2:maximum " + high + "\n";
    return out + "    ]";
}

// Each step of a switch or choice under the text every host shows for it.
std::string scalePoints(const HostSurface& surface, const HostEntry& entry)
{
    std::string out;
    if (!entry.has(kEntryToggle) && !entry.has(kEntryList)) return out;
    // stepCount is the highest step, not the number of steps, hence the inclusive bound: low 1
    // with stepCount 2 writes points 1, 2 and 3.
    for (int32_t step = 0; step <= entry.stepCount; ++step) {
        const float value = entry.low + static_cast<float>(step);
        out += "        lv2:scalePoint [ rdfs:label " + quoted(surface.text(entry, value, false)) + " ; rdf:value " +
               std::to_string(static_cast<int32_t>(value)) + " ] ;\n";
    }
    return out;
}

std::string controlPort(const HostSurface& surface, const HostEntry& entry, uint32_t index, const BundleInfo& bundle)
{
    // The entry leads back to its parameter, whose id becomes the port symbol. Presets name their
    // ports by that same id.
    const Parameter& p = surface.plugin().parameter(entry.index);
    std::string out = controlPortHead(true, index, p.id, p.name, p.comment);
    if (!p.group.empty()) out += "        pg:group " + iri(groupUri(bundle, p.group)) + " ;\n";
    const PlainRange range = p.plainRange();
    // Everything but a continuous parameter moves in whole steps, so its numbers are written as
    // integers to match the lv2:integer property.
    const bool integral = p.kind != ParameterKind::Continuous;
    switch (p.kind) {
    case ParameterKind::Switch:
        out += "        lv2:portProperty lv2:integer , lv2:toggled ;\n";
        // This designation tells the host which port to drive for its own bypass.
        // checkEnableSwitch has made sure that at most one port carries it.
        if (p.enablesEffect) out += "        lv2:designation lv2:enabled ;\n";
        break;
    case ParameterKind::Integer:
        out += "        lv2:portProperty lv2:integer ;\n";
        break;
    case ParameterKind::Choice:
        out += "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        break;
    case ParameterKind::Continuous:
        // A logarithmic scale cannot reach zero or cross it, so the hint needs both ends positive:
        // 20 to 20000 gets it, 0 to 10 does not.
        if (p.logarithmic && p.minValue > 0.0f && p.maxValue > 0.0f)
            out += "        lv2:portProperty pprops:logarithmic ;\n";
        break;
    }
    if (!p.automatable) out += "        lv2:portProperty pprops:notAutomatic ;\n";
    out += scalePoints(surface, entry);
    // A low end of 20 reads "20.0" on a continuous port and "20" on the others.
    return out + controlPortTail(p.unit, integerOr(p.offeredDefault(), integral), integerOr(range.low, integral),
                                 integerOr(range.high, integral));
}

// A meter is an output: the host reads it after each run and offers no way
// to set it. Its default is what the port reads before the first run.
std::string meterPort(const Meter& m, uint32_t index)
{
    // Meters are always written as decimals, and decimal also catches an infinite limit, which the
    // ordering test in checkMeters lets through.
    return controlPortHead(false, index, m.id, m.name, m.comment) +
           controlPortTail(m.unit, decimal(m.hold(0.0f)), decimal(m.minValue), decimal(m.maxValue));
}

// "Name <address>" as a FOAF person: the address becomes a mailbox, the
// homepage the vendor's.
std::string maintainer(const BundleInfo& bundle)
{
    std::string name = bundle.maintainer;
    std::string address;
    const size_t open = name.find('<');
    // In "Name <address>" the bracket opens at 5 and the length is 14, so seven characters are
    // taken from position 6. An empty pair of brackets fails the length test and the text stays
    // whole as the name.
    if (open != std::string::npos && name.size() > open + 2 && name.back() == '>') {
        address = name.substr(open + 1, name.size() - open - 2);
        name.erase(open);
        while (!name.empty() && name.back() == ' ') name.pop_back();
    }
    // Each optional property brings the semicolon that precedes it, so leaving any out never
    // leaves a stray one before the bracket.
    std::string out = "    doap:maintainer [\n        foaf:name " + quoted(name);
    if (!bundle.homepage.empty()) out += " ;\n        foaf:homepage " + iri(bundle.homepage);
    if (!address.empty()) out += " ;\n        foaf:mbox " + iri("mailto:" + address);
    return out + "\n    ] ;\n";
}

std::string labelled(const char* property, const std::string& text, size_t maxCharacters)
{
    // The limit counts characters, not bytes, so accented letters cost no more than plain ones.
    // Text that is too long is refused, never cut.
    if (characters(text) > maxCharacters)
        throw std::invalid_argument(std::string(property) + " \"" + text + "\" is longer than " +
                                    std::to_string(maxCharacters) + " characters");
    return "    " + std::string(property) + " " + quoted(text) + " ;\n";
}

// The groups the parameters name, in the order they first appear.
std::vector<std::string> groupsOf(const Plugin& plugin)
{
    // The list keeps the order for output; the set catches different names that shrink to one
    // symbol.
    std::vector<std::string> names;
    std::set<std::string> symbols;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const std::string& name = plugin.parameter(i).group;
        // A name already listed is skipped before the symbol test, since parameters sharing a
        // group are normal and must not look like a clash.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
        const std::string symbol = groupSymbol(name);
        if (!isSymbol(symbol)) throw std::invalid_argument("group \"" + name + "\" has no usable name");
        // "Low End" and "Low-End" both give "low_end" and would share one URI.
        if (!symbols.insert(symbol).second) throw std::invalid_argument("two groups named like \"" + symbol + "\"");
        names.push_back(name);
    }
    return names;
}

// A complete statement with its own full stop, so it can only stand after the plug-in's statement
// has ended.
std::string group(const BundleInfo& bundle, const std::string& name)
{
    std::string out = iri(groupUri(bundle, name)) + "\n";
    out += "    a pg:Group ;\n";
    out += "    lv2:symbol " + quoted(groupSymbol(name)) + " ;\n";
    out += "    lv2:name " + quoted(name) + " .\n";
    return out;
}

// The host's bypass drives one switch: a second would leave it guessing,
// and only a switch can be on or off.
void checkEnableSwitch(const Plugin& plugin)
{
    int count = 0;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const Parameter& p = plugin.parameter(i);
        if (!p.enablesEffect) continue;
        if (p.kind != ParameterKind::Switch)
            throw std::invalid_argument("\"" + p.id + "\" enables the effect but is no switch");
        // Having no such switch is fine; only the second one throws.
        if (++count > 1) throw std::invalid_argument("more than one parameter enables the effect");
    }
}

void checkMeters(const Plugin& plugin)
{
    for (int32_t i = 0; i < plugin.numMeters(); ++i) {
        const Meter& m = plugin.meter(i);
        // Written as a negation so that a NaN limit fails too. Equal limits pass.
        if (!(m.minValue <= m.maxValue)) throw std::invalid_argument("meter \"" + m.id + "\" has no range");
    }
}

void checkPortSymbols(const Plugin& plugin)
{
    const PortLayout ports(plugin);
    std::set<std::string> symbols;
    // The audio symbols go in first, so a parameter or meter that takes one of them is reported as
    // a duplicate below.
    for (uint32_t c = 0; c < ports.numInputs; ++c) symbols.insert(audioPortSymbol(true, c, ports.numInputs));
    for (uint32_t c = 0; c < ports.numOutputs; ++c) symbols.insert(audioPortSymbol(false, c, ports.numOutputs));
    // Parameters and meters share one namespace, because a host finds any port of the plug-in by
    // symbol alone.
    std::vector<std::string> ids;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) ids.push_back(plugin.parameter(i).id);
    for (int32_t i = 0; i < plugin.numMeters(); ++i) ids.push_back(plugin.meter(i).id);
    for (const std::string& id : ids) {
        if (!isSymbol(id)) throw std::invalid_argument("id \"" + id + "\" is no valid port symbol");
        if (!symbols.insert(id).second) throw std::invalid_argument("two ports named \"" + id + "\"");
    }
}

// Compares slugs, not names, because the URI is made from the slug: "Warm Pad" and "warm-pad"
// would collide. A leading digit is allowed here, as the slug follows "preset-". Both texts that
// write presets call this, so either can be produced alone.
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

// LV2 reads an odd minor or micro version, or minor 0, as a development
// build. Doubling keeps every release even and the order of versions, and
// the tens keep a major version apart from the minors below ten.
BundleInfo bundleInfo(const PluginIdentity& identity, const std::string& binary, const std::string& pluginFile)
{
    // uiBinary and modguiFile stay empty here, which means none; the caller fills them in before
    // writing the texts.
    BundleInfo bundle;
    bundle.uri = identity.lv2Uri;
    bundle.binary = binary;
    bundle.pluginFile = pluginFile;
    bundle.presetsFile = "presets.ttl";
    // Version 1.2.3 gives minor 24 and micro 6. 1.9 gives 38 and 2.0 gives 40, so the order holds
    // across a major step.
    bundle.minorVersion = 2 * (10 * identity.version.major + identity.version.minor);
    bundle.microVersion = 2 * identity.version.micro;
    // The list ends at a null pointer; a null list simply leaves no classes.
    if (identity.lv2Classes != nullptr)
        for (const char* const* c = identity.lv2Classes; *c != nullptr; ++c) bundle.classes.emplace_back(*c);
    // A missing text becomes an empty string, which the writers take as a sign to leave the
    // property out.
    const auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    bundle.comment = text(identity.description);
    bundle.homepage = text(identity.homepage);
    bundle.maintainer = text(identity.maintainer);
    bundle.licenseUri = text(identity.licenseUri);
    bundle.brand = text(identity.vendor);
    bundle.label = text(identity.name);
    return bundle;
}

std::string presetUri(const Plugin& plugin, const BundleInfo& bundle, int32_t index)
{
    // "Warm Pad" ends in "#preset-warm-pad". The URI follows the name, so renaming a program gives
    // it a new URI, while reordering programs changes nothing.
    return bundle.uri + "#preset-" + slug(plugin.program(index).name);
}

std::string manifestTtl(const Plugin& plugin, const BundleInfo& bundle)
{
    // Hosts read the manifest to discover what a bundle holds, so it stays short and points to the
    // other files for the details.
    checkPresetNames(plugin);
    std::string out = kPrefixes;
    out += iri(bundle.uri) + "\n";
    out += "    a lv2:Plugin ;\n";
    out += "    lv2:binary " + iri(bundle.binary) + " ;\n";
    out += "    rdfs:seeAlso " + iri(bundle.pluginFile);
    // The comma adds a second object to the same rdfs:seeAlso, so the host reads both files about
    // the plug-in.
    if (!bundle.modguiFile.empty()) out += " , " + iri(bundle.modguiFile);
    out += " .\n";
    // Type and label are given here as well, which lets a host list the presets before it opens
    // the file with their values.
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
    // The checks come before any text because the port code below relies on them, for instance on
    // ids being valid and unique.
    checkPortSymbols(plugin);
    checkEnableSwitch(plugin);
    checkMeters(plugin);
    const std::vector<std::string> groups = groupsOf(plugin);
    const PortLayout ports(plugin);
    const HostSurface surface(plugin, EntryListing{});
    std::string out = kPrefixes;
    out += iri(bundle.uri) + "\n";
    out += "    a lv2:Plugin";
    for (const std::string& name : bundle.classes) {
        // Class names are written bare after "lv2:", with no quoting to contain a bad character,
        // so they have to be plain symbols.
        if (!isSymbol(name)) throw std::invalid_argument("\"" + name + "\" is no LV2 class name");
        out += " , lv2:" + name;
    }
    // The project carries the homepage, licence and maintainer.
    out += " , doap:Project ;\n";
    out += "    doap:name " + quoted(plugin.identity().name != nullptr ? plugin.identity().name : "") + " ;\n";
    if (!bundle.comment.empty()) out += "    rdfs:comment " + quoted(bundle.comment) + " ;\n";
    if (!bundle.homepage.empty()) out += "    doap:homepage " + iri(bundle.homepage) + " ;\n";
    if (!bundle.licenseUri.empty()) out += "    doap:license " + iri(bundle.licenseUri) + " ;\n";
    if (!bundle.maintainer.empty()) out += maintainer(bundle);
    if (!bundle.brand.empty()) out += labelled("mod:brand", bundle.brand, kMaxBrand);
    if (!bundle.label.empty()) out += labelled("mod:label", bundle.label, kMaxLabel);
    out += "    lv2:minorVersion " + std::to_string(bundle.minorVersion) + " ;\n";
    out += "    lv2:microVersion " + std::to_string(bundle.microVersion) + " ;\n";
    // Nothing is required of the host.
    out += "    lv2:optionalFeature lv2:hardRTCapable ;\n";
    // The link and the description it points to, appended at the end, hang on the same test and
    // must stay together.
    if (!bundle.uiBinary.empty()) out += "    ui:ui " + iri(uiUri(bundle.uri)) + " ;\n";
    // exchange hands back the old text and stores the new, so the first port of whichever kind
    // gets nothing in front and each later one gets " ;".
    std::string separator;
    for (uint32_t c = 0; c < ports.numInputs; ++c)
        out += std::exchange(separator, " ;\n") + audioPort(c, c, ports.numInputs, true);
    for (uint32_t c = 0; c < ports.numOutputs; ++c)
        out += std::exchange(separator, " ;\n") + audioPort(ports.firstOutput() + c, c, ports.numOutputs, false);
    // The indices must match the way connectPort splits them. run applies control i to parameter
    // i, so the entries have to stand in parameter order.
    for (uint32_t i = 0; i < ports.numControls; ++i)
        out += std::exchange(separator, " ;\n") +
               controlPort(surface, surface.entries()[i], ports.firstControl() + i, bundle);
    for (uint32_t i = 0; i < ports.numMeters; ++i)
        out += std::exchange(separator, " ;\n") +
               meterPort(plugin.meter(static_cast<int32_t>(i)), ports.firstMeter() + i);
    // Ends the plug-in's statement. The groups and the editor are subjects of their own and can
    // only follow it.
    out += " .\n";
    for (const std::string& name : groups) out += "\n" + group(bundle, name);
    if (!bundle.uiBinary.empty()) out += "\n" + uiDescription(plugin, bundle);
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
        // No semicolon yet: each port below brings its own, so a program that sets nothing still
        // closes correctly.
        out += "    rdfs:label " + quoted(program.name);
        // A program sets the parameters its list covers; a NaN entry leaves
        // its parameter alone, as loading the program does.
        const size_t count = std::min(program.plainValues.size(), static_cast<size_t>(ports.numControls));
        // A program with three values on a plug-in with five controls writes three ports, and
        // surplus values are ignored.
        for (size_t p = 0; p < count; ++p) {
            const float value = program.plainValues[p];
            // This has to come before the clamp, which would turn the NaN into the low end and
            // make the preset set a parameter it should leave alone.
            if (std::isnan(value)) continue;
            const Parameter& parameter = plugin.parameter(static_cast<int32_t>(p));
            // The symbol must equal the one in the port's description, or the host cannot match
            // the value to a port. Values are decimals even for whole-step parameters, so 3 is
            // written "3.0".
            out += " ;\n    lv2:port [ lv2:symbol " + quoted(parameter.id) + " ; pset:value " +
                   decimal(clampToRange(parameter, value)) + " ]";
        }
        out += " .\n\n";
    }
    return out;
}

}  // namespace kez::lv2
