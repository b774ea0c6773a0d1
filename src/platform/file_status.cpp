/*
 * Tests a path with one stat call; any failure of that call answers false.
 */
#include "platform/file_status.h"

#include <sys/stat.h>

namespace zor {

bool is_regular_file(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    struct stat info {};
    if (stat(path, &info) != 0) return false;
    return S_ISREG(info.st_mode);
}

}  // namespace zor
