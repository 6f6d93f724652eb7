#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace zentrik_test {

// Runs a test as a user of locale `name` starts the program: LC_ALL in the environment (where
// the user's decimal mark is read from) and the process locale, both put back at the end.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) oldEnv_ = old;
        oldProcess_ = std::setlocale(LC_ALL, nullptr);
        setenv("LC_ALL", name, 1);
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedUserLocale() {
        if (oldEnv_) {
            setenv("LC_ALL", oldEnv_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        std::setlocale(LC_ALL, oldProcess_.c_str());
    }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;
    // False when the locale is not installed (scripts/setup generates de_DE.UTF-8).
    bool ok() const { return ok_; }

private:
    std::optional<std::string> oldEnv_;
    std::string oldProcess_;
    bool ok_ = false;
};

}  // namespace zentrik_test
