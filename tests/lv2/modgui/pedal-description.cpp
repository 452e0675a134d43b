// Prints what a pedalboard web host reads of a plug-in through lilv, as
// JSON for the browser test: the plug-in's ports with their ranges and
// properties, and its pedal face (modgui:gui) with absolute file paths.
//   pedal-description BUNDLE_DIR URI
#include <lilv/lilv.h>

#include <cstdio>
#include <string>

namespace {

// Loads one bundle into a fresh lilv world, looks up one plug-in by URI and builds a single JSON
// object as text. Reader does the queries and turns lilv nodes into JSON values, portJson
// describes a port with its help, and main joins the pieces. Everything is collected in one string
// that is printed at the end, so a failed run leaves standard output empty. Absent values mostly
// appear as null, which keeps the set of keys the same for each plug-in.
const char* const kLv2 = "http://lv2plug.in/ns/lv2core#";
const char* const kModgui = "http://moddevices.com/ns/modgui#";

std::string json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and be taken for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

struct Reader {
    LilvWorld* world;
    // Each call makes a new node that belongs to the caller.
    LilvNode* uri(const std::string& base, const char* name) { return lilv_new_uri(world, (base + name).c_str()); }

    // The one value of `property` of `subject`, or null.
    const LilvNode* value(const LilvNode* subject, const char* base, const char* property)
    {
        LilvNode* p = uri(base, property);
        LilvNodes* all = lilv_world_find_nodes(world, subject, p, nullptr);
        lilv_node_free(p);
        if (all == nullptr) return nullptr;
        // Several values count as none: with two matches the result is null rather than an
        // arbitrary one of them.
        const LilvNode* first = lilv_nodes_size(all) == 1 ? lilv_nodes_get_first(all) : nullptr;
        // Freeing the collection frees its nodes too, so the one to return is duplicated first.
        const LilvNode* kept = first != nullptr ? lilv_node_duplicate(first) : nullptr;
        lilv_nodes_free(all);
        return kept;
    }

    // Turns a node into a JSON value: null for no node, bare numbers, and quoted text for the
    // rest. A file URI becomes a plain path, while any other URI is kept whole.
    std::string text(const LilvNode* node)
    {
        if (node == nullptr) return "null";
        if (lilv_node_is_uri(node)) {
            // The parser gives null for a URI that is not a file's, and the URI itself is then
            // used.
            char* path = lilv_file_uri_parse(lilv_node_as_uri(node), nullptr);
            std::string out = json(path != nullptr ? path : lilv_node_as_uri(node));
            lilv_free(path);
            return out;
        }
        if (lilv_node_is_int(node)) return std::to_string(lilv_node_as_int(node));
        if (lilv_node_is_float(node)) {
            char number[32];
            // Nine significant digits are enough to get the same float back; 0.1 prints as
            // 0.100000001.
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(lilv_node_as_float(node)));
            return number;
        }
        return json(lilv_node_as_string(node));
    }

    // [{index, symbol, name}] of each blank node under `property`.
    std::string portList(const LilvNode* gui, const char* property)
    {
        LilvNode* p = uri(kModgui, property);
        LilvNodes* all = lilv_world_find_nodes(world, gui, p, nullptr);
        lilv_node_free(p);
        std::string out = "[";
        LILV_FOREACH (nodes, i, all) {
            const LilvNode* entry = lilv_nodes_get(all, i);
            // A length above 1 means that an entry already follows the opening bracket, so a comma
            // is due. With no entries the result is [].
            if (out.size() > 1) out += ",";
            out += "{\"index\":" + text(value(entry, kLv2, "index")) + ",\"symbol\":" + text(value(entry, kLv2, "symbol")) +
                   ",\"name\":" + text(value(entry, kLv2, "name")) + "}";
        }
        lilv_nodes_free(all);
        return out + "]";
    }
};

// The helper runs once and ends: the few nodes it makes are not freed.
std::string portJson(Reader& r, const LilvPlugin* plugin, const LilvPort* port)
{
    std::string out = "{\"index\":" + std::to_string(lilv_port_get_index(plugin, port));
    out += ",\"symbol\":" + r.text(lilv_port_get_symbol(plugin, port));
    LilvNode* name = lilv_port_get_name(plugin, port);
    out += ",\"name\":" + r.text(name);
    lilv_node_free(name);
    const bool input = lilv_port_is_a(plugin, port, lilv_new_uri(r.world, LILV_URI_INPUT_PORT));
    const bool control = lilv_port_is_a(plugin, port, lilv_new_uri(r.world, LILV_URI_CONTROL_PORT));
    out += std::string(",\"input\":") + (input ? "true" : "false") + ",\"control\":" + (control ? "true" : "false");
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    // A bound that the port doesn't declare stays null here and prints as null.
    lilv_port_get_range(plugin, port, &def, &min, &max);
    out += ",\"ranges\":{\"minimum\":" + r.text(min) + ",\"maximum\":" + r.text(max) + ",\"default\":" + r.text(def) + "}";
    LilvNodes* properties = lilv_port_get_properties(plugin, port);
    std::string list;
    LILV_FOREACH (nodes, i, properties) {
        std::string property = lilv_node_as_uri(lilv_nodes_get(properties, i));
        property = property.substr(property.find_last_of("#/") + 1);
        if (!list.empty()) list += ",";
        list += json(property);
    }
    lilv_nodes_free(properties);
    out += ",\"properties\":[" + list + "]";
    LilvNode* designation = lilv_new_uri(r.world, (std::string(kLv2) + "designation").c_str());
    LilvNodes* designations = lilv_port_get_value(plugin, port, designation);
    // Stays empty for a port without a designation, so that key holds "" and not null.
    std::string designated;
    if (designations != nullptr && lilv_nodes_size(designations) > 0)
        designated = lilv_node_as_uri(lilv_nodes_get_first(designations));
    out += ",\"designation\":" + json(designated);
    return out + "}";
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 when the bundle doesn't hold the plug-in, and 0
// once the JSON is printed.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR URI\n", argv[0]);
        return 2;
    }
    Reader r{lilv_world_new()};
    std::string bundlePath = argv[1];
    // lilv expects a bundle's URI to end in a slash, because the relative paths inside the bundle
    // are resolved against it.
    if (bundlePath.back() != '/') bundlePath += '/';
    LilvNode* bundle = lilv_new_file_uri(r.world, nullptr, bundlePath.c_str());
    // Only this bundle is loaded, so an installed copy of the plug-in elsewhere can't be described
    // by mistake.
    lilv_world_load_bundle(r.world, bundle);
    LilvNode* uri = lilv_new_uri(r.world, argv[2]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(r.world), uri);
    if (plugin == nullptr) {
        std::fprintf(stderr, "%s: no plug-in %s in %s\n", argv[0], argv[2], argv[1]);
        return 1;
    }
    std::string out = "{\"effect\":{\"uri\":" + json(argv[2]);
    LilvNode* name = lilv_plugin_get_name(plugin);
    out += ",\"name\":" + r.text(name);
    out += ",\"minorVersion\":" + r.text(r.value(lilv_plugin_get_uri(plugin), kLv2, "minorVersion"));
    out += ",\"microVersion\":" + r.text(r.value(lilv_plugin_get_uri(plugin), kLv2, "microVersion"));
    out += ",\"ports\":[";
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
        if (i > 0) out += ",";
        out += portJson(r, plugin, lilv_plugin_get_port_by_index(plugin, i));
    }
    out += "]}";
    // A gui without a resources folder is ignored by the hosts: so here.
    const LilvNode* gui = r.value(lilv_plugin_get_uri(plugin), kModgui, "gui");
    // The folder is looked up only when there is a gui; either one missing leads to "gui":null
    // below.
    const LilvNode* resources = gui != nullptr ? r.value(gui, kModgui, "resourcesDirectory") : nullptr;
    if (resources == nullptr) {
        out += ",\"gui\":null}";
    } else {
        out += ",\"gui\":{\"resourcesDirectory\":" + r.text(resources);
        // Each of these keys is written in any case, with null where the gui doesn't have the
        // property or has it more than once.
        for (const char* property : {"iconTemplate", "settingsTemplate", "stylesheet", "screenshot", "thumbnail",
                                     "javascript", "brand", "label", "model", "panel", "color", "knob"})
            out += std::string(",\"") + property + "\":" + r.text(r.value(gui, kModgui, property));
        out += ",\"ports\":" + r.portList(gui, "port");
        out += ",\"monitoredOutputs\":" + r.portList(gui, "monitoredOutputs");
        out += "}}";
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
