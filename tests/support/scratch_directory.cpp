/*
 * Moves the process into a temporary directory and back; a failed step leaves entered_ false, and
 * the destructor then changes nothing.
 */
#include "support/scratch_directory.h"

namespace zor::test {

scratch_directory::scratch_directory() {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (error || directory_.path().empty()) return;
    std::filesystem::current_path(directory_.path(), error);
    entered_ = !error;
}

scratch_directory::~scratch_directory() {
    if (!entered_) return;
    std::error_code ignored;
    // directory_ is destroyed only after this body, so leaving comes before removal.
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace zor::test
