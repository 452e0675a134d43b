#include "Lv2UiDescription.h"

#include "Lv2Ports.h"
#include "Lv2Turtle.h"

namespace kez::lv2 {

std::string uiDescription(const Plugin& plugin, const BundleInfo& bundle)
{
    const PortLayout ports(plugin);
    std::string out = iri(uiUri(bundle.uri)) + "\n";
    out += "    a ui:X11UI ;\n";
    out += "    ui:binary " + iri(bundle.uiBinary) + " ;\n";
    // Without idle calls the window would neither draw nor take the mouse.
    out += "    lv2:requiredFeature ui:idleInterface ;\n";
    // A host without a window to embed in shows a window of the UI's own;
    // options are keyed by URIDs, so reading them takes the map.
    out += "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , ui:noUserResize , urid:map , opts:options ;\n";
    out += "    opts:supportedOption ui:scaleFactor , param:sampleRate ;\n";
    out += "    lv2:extensionData ui:idleInterface , ui:showInterface";
    // Hosts send a UI the output ports it names here, so the meters move.
    for (uint32_t m = 0; m < ports.numMeters; ++m) {
        out += " ;\n    ui:portNotification [\n";
        out += "        ui:plugin " + iri(bundle.uri) + " ;\n";
        out += "        lv2:symbol " + quoted(plugin.meter(static_cast<int32_t>(m)).id) + " ;\n";
        out += "        ui:portIndex " + std::to_string(ports.firstMeter() + m) + " ;\n";
        out += "        ui:protocol ui:floatProtocol\n";
        out += "    ]";
    }
    return out + " .\n";
}

}  // namespace kez::lv2
