// Settings that tests change, put back afterwards: the whole state of the
// settings (both blocks, current_function and settings_path) for a fixture,
// or one switch for a scope. The tests' one way to save and restore them.
#pragma once

#include <cstdint>
#include <string>

#include "shell/settings.h"

namespace zor::test {

// Saves the settings when made and puts them back when destroyed. With
// from_defaults the blocks start as a fresh run has them before any settings
// file is read.
class settings_guard {
public:
    explicit settings_guard(bool from_defaults = true)
        : switches_(switch_block),
          environment_(environment_block),
          function_(current_function),
          path_(settings_path) {
        if (from_defaults) use_defaults();
    }
    ~settings_guard() {
        switch_block = switches_;
        environment_block = environment_;
        current_function = function_;
        settings_path = path_;
    }
    settings_guard(const settings_guard&) = delete;
    settings_guard& operator=(const settings_guard&) = delete;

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
