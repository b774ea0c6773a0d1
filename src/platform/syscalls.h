// The few system calls that tests must be able to fail, behind one table.
//
// Code that opens or writes files, or writes the terminal, calls these through
// `system_calls` rather than directly; a test swaps an entry for its own
// function (a full disk, a short write, an interrupted call) and puts the
// default back with reset_system_calls. Each entry behaves like the POSIX
// call of the same name: -1 with errno set on failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

struct system_call_table {
    int (*open)(const char* path, int flags, int mode);
    long (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*ftruncate)(int fd, std::int64_t length);
};

extern system_call_table system_calls;

// Puts the real system calls back into every entry.
void reset_system_calls();

}  // namespace zor
