// Whether two names lead to one file: the same device and inode, after
// links. Used where writing one file must not destroy another that is being
// read (an output file named like the library it lists).
#pragma once

#include <string>

namespace zor {

// True when both paths exist and name the same file (hard links, symbolic
// links and "./" spellings included). A path that cannot be looked up
// gives false.
bool is_same_file(const std::string& a, const std::string& b);

}  // namespace zor
