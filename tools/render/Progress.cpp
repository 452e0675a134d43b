#include "Progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace render {

namespace {
constexpr int kBarWidth = 40;
}

Progress::Progress(bool enabled) : active(enabled && isatty(STDERR_FILENO) != 0) {}

Progress::~Progress()
{
    if (active && lastPercent >= 0) std::fprintf(stderr, "\r%*s\r", kBarWidth + 8, "");
}

void Progress::update(int64_t done, int64_t total)
{
    if (!active || total <= 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    // Redrawing only on a new percentage keeps a fast render from spending
    // its time on the terminal.
    if (percent == lastPercent) return;
    lastPercent = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kBarWidth - filled), '.').c_str(), percent);
    std::fflush(stderr);
}

}  // namespace render
