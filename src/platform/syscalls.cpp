#include "platform/syscalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zor {

namespace {

int real_open(const char* path, int flags, int mode) { return ::open(path, flags, static_cast<mode_t>(mode)); }
long real_write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int real_fsync(int fd) { return ::fsync(fd); }
int real_rename(const char* from, const char* to) { return std::rename(from, to); }
int real_ftruncate(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

constexpr system_call_table real_calls{real_open, real_write, real_fsync, real_rename, real_ftruncate};

}  // namespace

system_call_table system_calls = real_calls;

void reset_system_calls() { system_calls = real_calls; }

}  // namespace zor
