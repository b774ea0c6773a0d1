// Settings that tests change, put back afterwards: the tests' one way to
// save and restore them. saved_settings keeps the whole state of the
// settings (both blocks, current_function and settings_path) as a test found
// it, optionally starting the test from the defaults; SwitchValue sets one
// switch for a scope.
#pragma once

#include <cstdint>
#include <string>

#include "shell/settings.h"

namespace zor::test {

class saved_settings {
public:
    enum start { as_found, from_defaults };

    // With from_defaults the blocks then start as a fresh run has them
    // before any settings file is read.
    explicit saved_settings(start how = as_found)
        : switches_(switch_block),
          environment_(environment_block),
          function_(current_function),
          path_(settings_path) {
        if (how == from_defaults) use_defaults();
    }
    ~saved_settings() {
        switch_block = switches_;
        environment_block = environment_;
        current_function = function_;
        settings_path = path_;
    }
    saved_settings(const saved_settings&) = delete;
    saved_settings& operator=(const saved_settings&) = delete;

    static void use_defaults() {
        switch_block = default_switch_block();
        environment_block = default_environment_block();
    }

private:
    switch_block_t switches_;
    environment_block_t environment_;
    int16_t function_;
    std::string path_;
};

// Sets a switch for the life of the object and puts the old value back.
class SwitchValue {
public:
    SwitchValue(int16_t* slot, int16_t value) : slot_(slot), saved_(*slot) { *slot = value; }
    ~SwitchValue() { *slot_ = saved_; }
    SwitchValue(const SwitchValue&) = delete;
    SwitchValue& operator=(const SwitchValue&) = delete;

private:
    int16_t* slot_;
    int16_t saved_;
};

// The element equinox (0 B1950, 1 J2000) for the life of the object.
class EquinoxSwitch : public SwitchValue {
public:
    explicit EquinoxSwitch(int16_t value) : SwitchValue(&switch_block.element_equinox, value) {}
};

}  // namespace zor::test
