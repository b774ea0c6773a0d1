// What a path names, looked at without opening it: opening a FIFO would wait
// for a writer, and a directory opens for reading on Linux.
#pragma once

namespace zor {

// True when path names a regular file (after symbolic links); false for a
// missing path, a directory, a FIFO, a device or an empty path.
bool is_regular_file(const char* path);

}  // namespace zor
