#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/process.h"

extern char** environ;

namespace zor {

namespace {

// SIGPIPE is ignored while a print command is connected, so that a command
// that ends early turns the next write into an EPIPE failure; the previous
// disposition comes back when the printer is closed.
struct sigaction saved_pipe_action {};
int pipe_guard_depth = 0;

void ignore_broken_pipe() {
    if (pipe_guard_depth++ > 0) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &saved_pipe_action);
}

void restore_broken_pipe() {
    if (pipe_guard_depth == 0 || --pipe_guard_depth > 0) return;
    ::sigaction(SIGPIPE, &saved_pipe_action, nullptr);
}

int open_printer_file(const char* path, printer_connection* out) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    out->fd = fd;
    out->pid = -1;
    return 1;
}

// Starts command with its standard input on a new pipe and its output on
// /dev/null (the screen belongs to the program); the child gets the default
// actions of the signals this program ignores.
int start_print_command(const std::string& command, printer_connection* out) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    console_prepare_child_start();
    char* argv[] = {const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, command.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        return 0;
    }
    ignore_broken_pipe();
    out->fd = ends[1];
    out->pid = pid;
    return 1;
}

}  // namespace

int open_printer(printer_connection* out) {
    *out = printer_connection{};
    const char* device = std::getenv(printer_variable);
    if (device != nullptr && device[0] != '\0') return open_printer_file(device, out);
    const char* path_list = std::getenv("PATH");
    const std::string command =
        find_executable_on_path(print_command_name, path_list != nullptr ? path_list : "");
    if (command.empty()) return 0;
    return start_print_command(command, out);
}

int close_printer(printer_connection* connection) {
    if (connection->fd < 0) return 0;
    int ok = ::close(connection->fd) == 0 ? 1 : 0;
    connection->fd = -1;
    if (connection->pid > 0) {
        int status = 0;
        pid_t waited = -1;
        do {
            waited = ::waitpid(connection->pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = 0;
        connection->pid = -1;
        restore_broken_pipe();
    }
    return ok;
}

}  // namespace zor
