// Numbers in display texts and text entry. Both follow the numeric locale of
// the calling thread, which the host chooses (a German user sees "-6,5"), and
// keep their rules in every locale. Nothing here changes the locale.
#pragma once

#include <optional>
#include <string>

namespace kez {

// `value` with `decimals` digits after the locale's decimal point. A value
// that rounds to zero shows no minus sign.
std::string formatFixed(float value, int decimals);

// The number at the start of `text`, as strtod reads it in the thread's
// locale; a "." is also taken as the decimal point where the locale writes
// another one. Characters after the number are ignored. Nothing when no
// number starts the text.
std::optional<double> parseNumber(const char* text);

}  // namespace kez
