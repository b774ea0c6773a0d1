/*
 * Finds an executable, runs it as a child and waits for it, and holds on to a working directory to
 * come back to. run_program_and_wait prepares the child's environment and signal settings first,
 * then ignores the keys, spawns and waits; a guard object puts the key actions back on each return
 * after that. The path search and the directory handle are separate steps for the caller, and one
 * return_to_working_directory call uses the handle up.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace zor {

namespace {

// The environment of this process with child_variable in place of any
// variable of the same name. The strings stay owned by environ and by the
// caller's child_variable, which outlive the start.
std::vector<char*> child_environment(std::string& child_variable) {
    std::vector<char*> env;
    const std::size_t equals = child_variable.find('=');
    // The name keeps its '=', so "TERM=x" gives the prefix "TERM=", which drops TERM but leaves
    // TERMINFO. Without a '=' the name is empty, and nothing is dropped or added.
    const std::string_view name =
        equals == std::string::npos ? std::string_view() : std::string_view(child_variable).substr(0, equals + 1);
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (!name.empty() && std::string_view(*e).starts_with(name)) continue;
        env.push_back(*e);
    }
    if (!name.empty()) env.push_back(child_variable.data());
    env.push_back(nullptr);
    return env;
}

// The break and quit keys are ignored here while the child runs, and their
// actions are put back afterwards.
class keys_ignored_while_waiting {
public:
    keys_ignored_while_waiting() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &saved_int_);
        ::sigaction(SIGQUIT, &ignore, &saved_quit_);
    }
    ~keys_ignored_while_waiting() {
        ::sigaction(SIGINT, &saved_int_, nullptr);
        ::sigaction(SIGQUIT, &saved_quit_, nullptr);
    }
    keys_ignored_while_waiting(const keys_ignored_while_waiting&) = delete;
    keys_ignored_while_waiting& operator=(const keys_ignored_while_waiting&) = delete;

private:
    struct sigaction saved_int_ {};
    struct sigaction saved_quit_ {};
};

}  // namespace

bool is_executable_file(const char* path) {
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0) return false;
    return S_ISREG(info.st_mode) && ::access(path, X_OK) == 0;
}

std::string find_executable_on_path(std::string_view name, std::string_view path_list) {
    while (true) {
        const std::size_t colon = path_list.find(':');
        // With no colon left, substr takes the whole rest, so the last entry is tried too:
        // "bin:/opt/" skips bin, then tries /opt/ plus name.
        const std::string_view directory = path_list.substr(0, colon);
        if (directory.starts_with('/')) {
            std::string candidate(directory);
            if (!candidate.ends_with('/')) candidate += '/';
            candidate += name;
            if (is_executable_file(candidate.c_str())) return candidate;
        }
        if (colon == std::string_view::npos) return {};
        path_list.remove_prefix(colon + 1);
    }
}

int run_program_and_wait(const char* path, const char* const* argv,
                         std::string_view child_variable) {
    std::string variable(child_variable);
    std::vector<char*> env = child_environment(variable);

    posix_spawnattr_t attributes;
    if (int e = posix_spawnattr_init(&attributes); e != 0) return e;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    // The child would inherit this process's blocked signals; the empty mask unblocks them there.
    sigset_t no_mask;
    sigemptyset(&no_mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &no_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Set before the spawn, so that a key pressed once the child runs cannot end this process. An
    // ignored signal stays ignored across exec, hence the defaults set above.
    keys_ignored_while_waiting ignored;
    pid_t pid = -1;
    const int started = posix_spawn(&pid, path, nullptr, &attributes,
                                    const_cast<char* const*>(argv), env.data());
    posix_spawnattr_destroy(&attributes);
    if (started != 0) return started;
    int status = 0;
    // Only an interrupted wait is repeated; the child's status is not passed on.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

// O_PATH needs no read permission on the directory, and O_CLOEXEC keeps the handle out of a
// program started meanwhile.
int open_working_directory() { return ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC); }

int return_to_working_directory(int handle) {
    if (handle < 0) return -1;
    const int result = ::fchdir(handle);
    ::close(handle);
    return result == 0 ? 0 : -1;
}

}  // namespace zor
