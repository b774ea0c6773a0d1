// exec in place of this process.
#include "platform/program_replace.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace zor {

int replace_program(const char* path, const char* const* argv) {
    console_prepare_child_start();
    struct sigaction saved_interrupt {};
    struct sigaction saved_quit {};
    ::sigaction(SIGINT, nullptr, &saved_interrupt);
    ::sigaction(SIGQUIT, nullptr, &saved_quit);
    console_reset_signals_in_child();
    // execv's argument vector is not const for historic reasons; it is not
    // written to.
    ::execv(path, const_cast<char* const*>(argv));
    const int error = errno;
    ::sigaction(SIGINT, &saved_interrupt, nullptr);
    ::sigaction(SIGQUIT, &saved_quit, nullptr);
    return error;
}

}  // namespace zor
