// The calling thread's locale, switched through uselocale for as long as the
// object lives, as a host's GUI thread runs under the user's locale. The
// process-wide locale never changes, so other threads and later tests are
// untouched.
#pragma once

#include <locale.h>

namespace host {

// A locale whose decimal point is a comma; scripts/setup.sh generates it.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

class ThreadLocale {
public:
    explicit ThreadLocale(const char* name) : locale(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr)))
    {
        if (locale != static_cast<locale_t>(nullptr)) previous = uselocale(locale);
    }
    ~ThreadLocale()
    {
        if (locale == static_cast<locale_t>(nullptr)) return;
        uselocale(previous);
        freelocale(locale);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

    bool available() const { return locale != static_cast<locale_t>(nullptr); }

private:
    locale_t locale;
    locale_t previous = static_cast<locale_t>(nullptr);
};

}  // namespace host
