// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace render {

class Progress {
public:
    explicit Progress(bool enabled);
    ~Progress();  // clears the bar's line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(int64_t done, int64_t total);

private:
    bool active;
    int lastPercent = -1;
};

}  // namespace render
