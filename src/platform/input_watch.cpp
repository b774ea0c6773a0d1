// Signal-driven input watch: O_ASYNC with this process as the owner, and a
// SIGIO handler that raises a flag.
#include "platform/input_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/console.h"

namespace zor {

namespace {

std::atomic<int> input_flag{1};
// The watch as it was started, to be undone.
bool watching = false;
bool watch_failed = false;
int watched_fd = -1;
int saved_status_flags = 0;
int saved_owner = 0;
struct sigaction saved_action {};

void on_input_signal(int) {
    input_flag.store(1, std::memory_order_relaxed);
}

}  // namespace

void begin_input_watch() {
    input_flag.store(1, std::memory_order_relaxed);
    if (watching) return;
    watch_failed = true;
    watched_fd = console_input_descriptor();
    const int status = ::fcntl(watched_fd, F_GETFL);
    if (status < 0) return;
    saved_status_flags = status;
    saved_owner = ::fcntl(watched_fd, F_GETOWN);
    struct sigaction action {};
    action.sa_handler = on_input_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGIO, &action, &saved_action) != 0) return;
    if (::fcntl(watched_fd, F_SETOWN, ::getpid()) != 0 ||
        ::fcntl(watched_fd, F_SETFL, status | O_ASYNC) != 0) {
        ::fcntl(watched_fd, F_SETOWN, saved_owner);
        ::sigaction(SIGIO, &saved_action, nullptr);
        return;
    }
    watching = true;
    watch_failed = false;
    // Input that came between the flag's raising and O_ASYNC is found by the
    // first test, which the raised flag calls for.
    input_flag.store(1, std::memory_order_relaxed);
}

bool input_may_be_waiting() {
    if (watch_failed || !watching) return true;
    // A plain read first: the exchange, a locked instruction, only when
    // the flag is up.
    if (input_flag.load(std::memory_order_relaxed) == 0) return false;
    return input_flag.exchange(0, std::memory_order_relaxed) != 0;
}

void raise_input_flag() {
    input_flag.store(1, std::memory_order_relaxed);
}

void end_input_watch() {
    if (!watching) {
        watch_failed = false;
        return;
    }
    ::fcntl(watched_fd, F_SETFL, saved_status_flags);
    ::fcntl(watched_fd, F_SETOWN, saved_owner);
    ::sigaction(SIGIO, &saved_action, nullptr);
    watching = false;
    watch_failed = false;
}

}  // namespace zor
