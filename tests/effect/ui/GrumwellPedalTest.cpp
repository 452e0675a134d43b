// Grumwell's pedal face as createPedalFace lays it out, and the stylesheet
// written for it: where a part sits on the panel, and that every rule and
// picture is kept to this plug-in's own names.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Grumwell.h"
#include "PedalFace.h"
#include "PedalSprites.h"
#include "lv2/modgui/ModguiFiles.h"

namespace {

using namespace kez::ui;

class GrumwellPedalTest : public ::testing::Test {
protected:
    Grumwell descriptions;
    PedalFace face = createPedalFace(descriptions);
};

// Every moving part, named for the messages.
std::vector<std::pair<std::string, Rect>> parts(const PedalFace& face, const kez::Plugin& plugin)
{
    std::vector<std::pair<std::string, Rect>> all;
    for (const PedalControl& c : face.controls) {
        all.emplace_back(plugin.parameter(c.parameterIndex).id, c.dial);
        all.emplace_back(plugin.parameter(c.parameterIndex).id + " value", c.valueText);
    }
    all.emplace_back("footswitch", face.footswitch);
    all.emplace_back("light", face.bypassLight);
    return all;
}

// The parts lie on the face and apart; knobs, switches, the footswitch and
// its light lie on the colour their pictures are drawn on, so that no edge
// of a picture shows.
TEST_F(GrumwellPedalTest, PartsLieApartOnThePanelColourTheirPicturesAreDrawnOn)
{
    const Rect whole{0, 0, face.width, face.height};
    const auto all = parts(face, descriptions);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].second.inside(whole)) << all[i].first;
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].second.overlaps(all[j].second)) << all[i].first << " and " << all[j].first;
        if (all[i].first.find(" value") != std::string::npos) continue;
        const Rect& r = all[i].second;
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x)
                ASSERT_EQ(face.panel.at(x, y), sprites::spriteBackground()) << all[i].first << " at " << x << "," << y;
    }
    EXPECT_EQ(face.controls.size(), static_cast<size_t>(descriptions.numParameters() - 1));
}

// Pedalboard hosts find the jacks by scanning the screenshot from its edges.
TEST_F(GrumwellPedalTest, JacksTouchTheOuterEdgesOnly)
{
    ASSERT_EQ(face.inputJacks.size(), 2u);
    ASSERT_EQ(face.outputJacks.size(), 2u);
    for (const Rect& j : face.inputJacks) EXPECT_EQ(j.x, 0);
    for (const Rect& j : face.outputJacks) EXPECT_EQ(j.right(), face.width);
    for (int y = 0; y < face.height; ++y) {
        EXPECT_EQ(face.panel.at(0, y) >> 24, 0u) << "the panel reaches the left edge at row " << y;
        EXPECT_EQ(face.panel.at(face.width - 1, y) >> 24, 0u) << "the panel reaches the right edge at row " << y;
    }
}

// Two pedals on one page must not style each other: every class a rule
// names carries the host's suffix, every picture the host's query.
TEST_F(GrumwellPedalTest, EveryRuleAndPictureCarriesTheHostsSuffixes)
{
    const std::string css = kez::lv2::modgui::stylesheet(descriptions, face);
    // One rule a line, its selector before " { ".
    int rules = 0;
    std::istringstream lines(css);
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find(" { ");
        ASSERT_NE(open, std::string::npos) << line;
        ++rules;
        const std::string selector = line.substr(0, open);
        const std::regex cls(R"(\.([A-Za-z0-9_-]+)(\{\{\{cns\}\}\})?)");
        for (auto c = std::sregex_iterator(selector.begin(), selector.end(), cls); c != std::sregex_iterator(); ++c) {
            if ((*c)[1] != "on") {
                EXPECT_TRUE((*c)[2].matched) << selector;
            }
        }
    }
    EXPECT_GT(rules, 0);
    const std::regex url(R"(url\(([^)]*)\))");
    for (auto it = std::sregex_iterator(css.begin(), css.end(), url); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), std::regex(R"(/resources/[a-z-]+\.png\{\{\{ns\}\}\})")))
            << (*it)[0];
}

}  // namespace
