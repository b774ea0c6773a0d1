// The whole zor program, with one change for the end-to-end tests of a
// replaced file whose directory does not reach the disk: every flush of a
// directory fails with the errno given as a number in the environment
// variable ZOR_TEST_DIRECTORY_FLUSH_ERRNO. Files flush as usual.
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

#include "platform/syscalls.h"
#include "shell/startup.h"

namespace {

int injected_error = EIO;
int (*real_fsync)(int) = nullptr;

int failing_directory_fsync(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = injected_error;
        return -1;
    }
    return real_fsync(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* error = std::getenv("ZOR_TEST_DIRECTORY_FLUSH_ERRNO")) injected_error = std::atoi(error);
    real_fsync = zor::system_calls.fsync;
    zor::system_calls.fsync = failing_directory_fsync;
    zor::run_zor(argc, argv);
}
