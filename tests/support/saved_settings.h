// Keeps the global settings blocks as a test found them and puts them back
// when it ends, so a test may change switches and environment values freely.
#pragma once

#include "shell/settings.h"

namespace zor::test {

class saved_settings {
public:
    saved_settings() : switches_(switch_block), environment_(environment_block), function_(current_function) {}
    ~saved_settings() {
        switch_block = switches_;
        environment_block = environment_;
        current_function = function_;
    }
    saved_settings(const saved_settings&) = delete;
    saved_settings& operator=(const saved_settings&) = delete;

private:
    switch_block_t switches_;
    environment_block_t environment_;
    int16_t function_;
};

}  // namespace zor::test
