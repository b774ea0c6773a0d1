// Helpers of the end-to-end screen tests: the screen driver in a
// pseudo-terminal (the general helpers are in support/e2e_session.h).
#pragma once

#include <string>

#include "support/e2e_session.h"

namespace zor::test {

inline std::string screen_driver() { return driver_path("screen_driver"); }

}  // namespace zor::test
