// Writes the seed corpora of vst3_fuzzer and clap_fuzzer: sessions a
// well-behaved host would run, spelled in the scripts' own fields, so that
// the fuzzers start from valid automation, state and text entry.
//   surface_seeds <corpus folder>   (writes <folder>/vst3_fuzzer/, <folder>/clap_fuzzer/)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "SurfaceScript.h"

using namespace fuzz;

namespace {

enum class Format { Vst3, Clap };

// A block of `frames` with a quiet noise input and the given changes.
struct Change {
    uint8_t ownId;
    uint16_t frame;
    double fraction;  // of the range the target reads an ordinary value in
};

void block(ScriptWriter& w, Format format, uint16_t frames, bool inPlace, const std::vector<Change>& changes)
{
    w.step(Step::Block).byte(1).u16(static_cast<uint16_t>(frames - 1)).byte(inPlace ? 1 : 0);
    w.byte(1).ordinary(2.0 / 3.0).u32(0x2545F491u);  // noise at 0.5
    if (format == Format::Vst3) {
        // One queue per parameter, its points in order.
        std::vector<uint8_t> ids;
        for (const Change& c : changes)
            if (std::find(ids.begin(), ids.end(), c.ownId) == ids.end()) ids.push_back(c.ownId);
        w.byte(static_cast<uint8_t>(ids.size()));
        for (const uint8_t id : ids) {
            std::vector<Change> points;
            for (const Change& c : changes)
                if (c.ownId == id) points.push_back(c);
            w.ownId(id).byte(static_cast<uint8_t>(points.size()));
            for (const Change& p : points) w.inside(p.frame).ordinary(p.fraction);
            w.byte(0);  // the count it holds
        }
        w.byte(0);  // the queue count it holds
    } else {
        w.byte(static_cast<uint8_t>(changes.size()));
        for (const Change& c : changes) {
            w.byte(0);  // a parameter value event
            w.inside(c.frame).byte(0).ownId(c.ownId).byte(0).ordinary(c.fraction);
        }
        w.byte(0);  // in time order
    }
}

void restart(ScriptWriter& w, double rate, uint16_t maxBlock, Format format)
{
    w.step(Step::Restart).ordinary((rate - 8000.0) / 184000.0).u16(static_cast<uint16_t>(maxBlock - 1));
    if (format == Format::Clap) w.byte(0);  // any smaller block
}

void reload(ScriptWriter& w, Format format, std::initializer_list<uint16_t> pieces)
{
    w.step(Step::ReloadEdited).byte(0).u16(0).pieces(pieces);
    if (format == Format::Clap) w.u16(0);  // no failing read
}

void textEntry(ScriptWriter& w, Format format, uint8_t ownId, const std::string& text)
{
    w.step(Step::TextEntry).ownId(ownId);
    if (format == Format::Vst3) w.byte(0);  // one byte per character
    w.text(text);
}

void valueText(ScriptWriter& w, Format format, uint8_t ownId, double fraction)
{
    w.step(Step::ValueText).ownId(ownId).ordinary(fraction);
    if (format == Format::Clap) w.byte(0);  // a capacity of 256
}

using Seed = std::function<void(ScriptWriter&, Format)>;

const std::pair<const char*, Seed> kSeeds[] = {
    {"automation", [](ScriptWriter& w, Format f) {
         block(w, f, 512, false, {{0, 0, 0.2}, {0, 200, 0.5}, {0, 400, 0.8}, {3, 100, 0.3}});
         block(w, f, 512, true, {{1, 0, 0.9}, {2, 511, 0.1}, {4, 256, 0.6}});
         block(w, f, 64, false, {});
     }},
    {"every_parameter", [](ScriptWriter& w, Format f) {
         std::vector<Change> changes;
         for (uint8_t id = 0; id < 16; ++id) changes.push_back({id, static_cast<uint16_t>(id * 16), 0.25 + id / 32.0});
         block(w, f, 256, false, changes);
         block(w, f, 256, false, {});
     }},
    {"state_in_pieces", [](ScriptWriter& w, Format f) {
         block(w, f, 128, false, {{0, 0, 0.7}, {5, 64, 0.4}});
         reload(w, f, {1, 1, 2, 3, 5, 8, 13});
         block(w, f, 128, true, {});
         reload(w, f, {});
     }},
    {"texts", [](ScriptWriter& w, Format f) {
         // By the plug-in's own order: a level, switches, a frequency, a
         // percentage, each in a form text entry takes or refuses.
         const std::pair<uint8_t, const char*> texts[] = {{0, "0.5"},    {3, "On"},  {6, "Off"},   {0, "-6"},
                                                          {0, "-6 dB"},  {4, "440 Hz"}, {1, "1.5"}, {2, "1,5"},
                                                          {10, "100 %"}, {11, "0"},  {9, "off"}};
         for (const auto& [id, t] : texts) textEntry(w, f, id, t);
         for (uint8_t i = 0; i < 8; ++i) valueText(w, f, i, i / 7.0);
     }},
    {"rates", [](ScriptWriter& w, Format f) {
         restart(w, 48000.0, 256, f);
         block(w, f, 256, false, {{0, 10, 0.6}});
         restart(w, 96000.0, 64, f);
         block(w, f, 64, true, {{1, 63, 0.4}});
         restart(w, 22050.0, 1000, f);
         block(w, f, 1000, false, {});
     }},
    {"values_outside_blocks", [](ScriptWriter& w, Format f) {
         for (uint8_t i = 0; i < 8; ++i) {
             if (f == Format::Vst3) {
                 w.step(Step::SetValue).ownId(i).ordinary(i / 8.0);
             } else {
                 // One value event, at frame 0, in time order.
                 w.step(Step::SetValue).byte(1).byte(0).inside(0);
                 w.byte(0).ownId(i).byte(0).ordinary(i / 8.0).byte(0);
             }
         }
         block(w, f, 32, false, {});
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (const auto& [format, folder] : {std::pair{Format::Vst3, "vst3_fuzzer"}, std::pair{Format::Clap, "clap_fuzzer"}}) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / folder;
        std::filesystem::create_directories(dir);
        for (const auto& [name, write] : kSeeds) {
            ScriptWriter w;
            write(w, format);
            w.step(Step::End);
            std::ofstream(dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(w.out.data()), static_cast<std::streamsize>(w.out.size()));
        }
    }
    return 0;
}
