// File identity through stat.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace zor {

bool is_same_file(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    // Inode numbers are unique only within one file system, so unrelated files on two devices can
    // share one without the st_dev test.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace zor
