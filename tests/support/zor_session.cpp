/*
 * Runs a program in a pseudo-terminal whose working directory is temporary, and moves test files
 * in and out of it. The constructor turns zor_options into the terminal's settings, then creates
 * the start directory and, for another user, opens permissions and picks a reachable binary.
 * start() launches whichever binary_ the constructor settled on. File names resolve through path()
 * against dir(), even when the program starts in a subdirectory.
 */
#include "support/zor_session.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zor::test {

namespace {

pty_options session_options(const zor_options& options, const std::string& directory,
                            const std::string& start_dir) {
    pty_options o;
    o.rows = options.rows;
    o.columns = options.columns;
    o.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"HOME", directory},
             {"ZOR", std::nullopt}, {"COMSPEC", std::nullopt}};
    for (const auto& e : options.env) o.env.push_back(e);
    o.working_directory = start_dir;
    o.user_id = options.user_id;
    o.group_id = options.group_id;
    return o;
}

std::string start_directory(const zor_options& options, const std::string& directory) {
    // Returned without a trailing slash, so the constructor's comparison with dir() matches on its
    // first pass.
    if (options.start_in.empty()) return directory;
    return directory + "/" + options.start_in;
}

}  // namespace

std::string zor_binary() { return std::string(ZOR_BINARY_DIR) + "/zor"; }

// The start directory is computed twice because the pty_session base needs it before the member
// start_dir_ is initialised.
zor_session::zor_session(zor_options options)
    : pty_session(session_options(options, directory_.path(),
                                  start_directory(options, directory_.path()))),
      start_dir_(start_directory(options, directory_.path())),
      binary_(options.program.empty() ? zor_binary() : options.program) {
    std::error_code ignored;
    std::filesystem::create_directories(start_dir_, ignored);
    if (options.user_id != -1) {
        // Walks upward so each level can be entered: with dir() "/tmp/x" and start_in "a/b" it
        // opens /tmp/x/a/b, /tmp/x/a and /tmp/x, then stops.
        for (std::string d = start_dir_; d.size() >= dir().size();
             d = std::filesystem::path(d).parent_path().string()) {
            ::chmod(d.c_str(), 0777);
            if (d == dir()) break;
        }
        // The build tree may be closed to other users (a checkout under a
        // private directory): run a copy that the user can reach.
        const std::string copy = dir() + "/.zor-binary";
        std::filesystem::create_directories(copy, ignored);
        ::chmod(copy.c_str(), 0755);
        // If the copy fails, binary_ keeps its original path.
        if (std::filesystem::copy_file(binary_, copy + "/zor",
                                       std::filesystem::copy_options::overwrite_existing, ignored)) {
            ::chmod((copy + "/zor").c_str(), 0755);
            binary_ = copy + "/zor";
        }
    }
}

bool zor_session::start(const std::vector<std::string>& args) {
    return pty_session::start(binary_, args);
}

void zor_session::press(std::string_view keys, int quiet_ms) {
    wait_quiet(quiet_ms);
    type(keys);
}

std::string zor_session::path(std::string_view name) const {
    return dir() + "/" + std::string(name);
}

bool zor_session::write_file(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path(name);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // If the file did not open, this writes nothing and the stream stays failed, so the result is
    // false.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> zor_session::read_file(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not std::nullopt.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool zor_session::copy_in(const std::string& source, std::string_view name) const {
    std::ifstream in(source, std::ios::binary);
    // Returning here leaves an existing target untouched, since only write_file truncates it.
    if (!in) return false;
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return write_file(name, bytes);
}

}  // namespace zor::test
