// Runs a test under the locale de_DE.UTF-8, whose decimal separator is ",", as
// the program does when LANG names it (QApplication calls setlocale(LC_ALL, "")).
//
//   QUORVEX_DECIMAL_COMMA_LOCALE();   // at the top of a test body
//
// scripts/setup generates the locale. Where it is missing the test is skipped
// with a message, except under CI (CI set and not "false" or "0"), where a
// missing locale means the set-up went wrong and the test fails.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace test_support {

inline constexpr const char* DECIMAL_COMMA_LOCALE = "de_DE.UTF-8";

// Switches every category of the C locale for the object's life; the
// destructor puts back the one before.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* before = std::setlocale(LC_ALL, nullptr);
        before_ = before ? before : "C";
        if (!std::setlocale(LC_ALL, DECIMAL_COMMA_LOCALE)) {
            problem_ = std::string("the locale ") + DECIMAL_COMMA_LOCALE +
                       " is not installed (scripts/setup generates it); not tried under a decimal comma";
        } else if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            problem_ = std::string("the locale ") + DECIMAL_COMMA_LOCALE + " has the decimal point \"" +
                       std::localeconv()->decimal_point + "\", not \",\"";
        }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Empty when the locale is in force; else why not.
    const std::string& problem() const { return problem_; }

private:
    std::string before_;
    std::string problem_;
};

inline bool running_in_ci() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

}  // namespace test_support

#define QUORVEX_DECIMAL_COMMA_LOCALE()                                     \
    test_support::DecimalCommaLocale quorvex_decimal_comma_locale_;        \
    if (!quorvex_decimal_comma_locale_.problem().empty()) {                \
        if (test_support::running_in_ci())                                 \
            FAIL() << quorvex_decimal_comma_locale_.problem();             \
        else                                                               \
            GTEST_SKIP() << quorvex_decimal_comma_locale_.problem();       \
    }
