// Starting another program in place of this one: the process becomes the
// other program and does not come back.
#pragma once

namespace zor {

// Replaces this program with the one at path (an absolute path) and the
// argument vector argv (null-terminated, argv[0] first), with this
// process's environment. Output is flushed first, and the break and quit
// keys go back to their default actions for the new program. Returns only
// when the start failed: the errno value (ENOENT when the file is missing,
// ENOMEM when memory runs out), with the keys' handling as it was.
int replace_program(const char* path, const char* const* argv);

}  // namespace zor
