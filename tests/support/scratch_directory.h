// A fresh temporary directory that is the process's working directory while
// the object lives, for in-process tests that name files in the settings: a
// file-name slot holds 64 characters, and the system's temporary directory
// may be longer than that, so the tests name their files relative to it
// ("work.dat") as a user who starts zor in that directory would.
#pragma once

#include <filesystem>
#include <string>

#include "support/vterm_harness.h"

namespace zor::test {

class scratch_directory {
public:
    // Makes the directory and changes into it; ready() tells whether both
    // worked.
    scratch_directory();
    // Changes back to the directory the test was in, then removes this one
    // with everything in it.
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    bool ready() const { return entered_; }
    // The directory's absolute path.
    const std::string& path() const { return directory_.path(); }

private:
    temp_dir directory_;
    std::filesystem::path previous_;
    bool entered_ = false;
};

}  // namespace zor::test
