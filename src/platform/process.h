// Starting another program and waiting for it, and coming back to the
// working directory afterwards.
//
// A program is started directly (never through a shell command line), with
// the argument vector given, the environment of this process with one
// variable set for the child only, and the break and quit keys back to their
// default actions in the child. While this process waits, it ignores those
// two keys itself, so a Ctrl-C or Ctrl-\ meant for the child does not end
// it.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// True when path names a regular file that this process may execute.
bool is_executable_file(const char* path);

// The first absolute directory of the ':'-separated list path_list that
// holds an executable file called name, joined as directory + '/' + name;
// empty when there is none. Relative and empty entries are skipped, so that
// what the current directory holds is never started by accident.
std::string find_executable_on_path(std::string_view name, std::string_view path_list);

// Starts the program at path (absolute) with argv (null-terminated, argv[0]
// first) and waits until it ends. child_variable ("NAME=value", or empty for
// none) is set in the child's environment only, replacing any variable of
// that name. Returns 0 when the program ran (whatever its exit status), else
// the errno value of the failed start (ENOENT when the file is missing, ENOMEM
// when memory runs out, another value otherwise).
int run_program_and_wait(const char* path, const char* const* argv,
                         std::string_view child_variable);

// A handle on the current working directory, opened so that the directory
// can be returned to whatever the length of its path; -1 when it cannot be
// opened.
int open_working_directory();

// Makes the directory of handle the working directory again and closes the
// handle. Returns 0, or -1 when the change failed (the handle is closed all
// the same). A handle of -1 does nothing and returns -1.
int return_to_working_directory(int handle);

}  // namespace zor
