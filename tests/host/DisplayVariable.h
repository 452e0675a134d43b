// $DISPLAY as a test wants it, and as it was again afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class DisplayVariable {
public:
    // Null unsets it.
    explicit DisplayVariable(const char* value)
    {
        if (const char* was = std::getenv("DISPLAY"); was != nullptr) saved = was;
        if (value != nullptr)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~DisplayVariable()
    {
        if (saved)
            setenv("DISPLAY", saved->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    std::optional<std::string> saved;
};
