// The two Turtle forms every description file writes its texts and
// references in.
#pragma once

#include <string>

namespace kez::lv2 {

// A string literal, with what would end it early escaped.
std::string quoted(const std::string& text);

// A reference between angle brackets. Throws std::invalid_argument for what
// Turtle cannot hold there, which would end the reference early or make the
// file unreadable.
std::string iri(const std::string& uri);

}  // namespace kez::lv2
