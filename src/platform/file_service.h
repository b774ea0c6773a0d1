// The file service: the one place where the program opens, reads and writes
// files.
//
// Names are looked up as DOS did: the exact name first, then a name that
// differs only in the case of its ASCII letters in the same directory (a
// library written as COMET.DAT opens as comet.dat). Every write loops over
// short writes and goes through the system call table (platform/syscalls.h),
// so a test can inject a full disk or a failed rename. A failure keeps its
// errno, and a full disk is told apart from the other failures so that the
// caller can say which happened.
//
// Three ways to write:
// - platform_file: a binary file of fixed-length records, read and written
//   at 64-bit offsets (the element files), every call checked;
// - file_replace_*: a file replaced whole, the new contents written beside
//   it, flushed to disk and renamed into place, so a failure leaves the old
//   file as it was;
// - dos_text_writer: a text stream in which LF goes out as CR LF (reports,
//   QIB and TuLO files, a pipe to a print command), with a failed flag that
//   stays set after any write error; a pipe whose reader has gone is such an
//   error (EPIPE), never the end of the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

// ---------------------------------------------------------------------------
// Results.

enum file_status : int {
    FILE_OK = 0,
    FILE_MISSING = 1,    // no such file or directory
    FILE_DISK_FULL = 2,  // no space left, or the quota is used up
    FILE_FAILED = 3,     // any other failure: error tells which
};

struct file_result {
    file_status status = FILE_OK;
    int error = 0;  // errno of the failure; 0 on success
    bool ok() const { return status == FILE_OK; }
};

// The result for errno value error (0 gives FILE_OK).
file_result file_result_from_errno(int error);

// A sentence for the user naming the failure (strerror of its errno); ""
// on success.
std::string file_error_text(const file_result& result);

// What a path names, asked without opening it (links are followed).
enum file_kind_code : int {
    FILE_KIND_MISSING = 0,
    FILE_KIND_REGULAR = 1,
    FILE_KIND_DIRECTORY = 2,
    FILE_KIND_OTHER = 3,  // a device, a pipe, a socket
};
file_kind_code file_kind(const std::string& path);

// The path under which an existing file is found: path itself when it
// exists, else the first (in byte order) entry of path's directory whose
// name equals path's last component but for the case of ASCII letters
// (the bytes of a Shift-JIS double-byte character are compared as they
// are). Empty when neither exists.
std::string find_existing_file(const std::string& path);

// Whether path names an existing regular file by the rule every open
// follows (find_existing_file): the question the file-name fields ask
// before a file is overwritten or taken as missing.
bool names_existing_file(const std::string& path);

// ---------------------------------------------------------------------------
// An open file.

enum file_open_mode : int {
    FILE_OPEN_READ = 0,    // an existing file, read only
    FILE_OPEN_UPDATE = 1,  // an existing file, read and write in place
    FILE_OPEN_APPEND = 2,  // created when missing; every write goes to the end
    FILE_OPEN_CREATE = 3,  // created, or emptied when it exists; write only
};

// A file opened by file_open. Move-only: the destructor closes what is still
// open (ignoring errors); call file_close to learn of a failed close.
struct platform_file {
    int fd = -1;
    std::string path;  // the path opened, with the case found on disk

    platform_file() = default;
    platform_file(platform_file&& other) noexcept;
    platform_file& operator=(platform_file&& other) noexcept;
    platform_file(const platform_file&) = delete;
    platform_file& operator=(const platform_file&) = delete;
    ~platform_file();

    bool is_open() const { return fd >= 0; }
};

// Opens path with mode. An existing file is looked up by
// find_existing_file, for every mode (a file created by FILE_OPEN_APPEND or
// FILE_OPEN_CREATE takes path as given when no name matches). A file
// already open in file is closed first. FILE_MISSING when a read or update
// finds no such file.
file_result file_open(const std::string& path, file_open_mode mode, platform_file& file);

// Opens file_name in the first directory of a ';'-separated list where
// file_open with mode succeeds (exact name, then case-insensitive match, in
// each directory before the next). Empty entries are skipped. path receives
// the path opened, else the last path tried, and is left as it was when the
// list holds no directory. The result is that of the last attempt
// (FILE_MISSING when the list holds no directory).
file_result file_open_along(std::string_view directory_list, std::string_view file_name,
                            file_open_mode mode, platform_file& file, std::string& path);

// Reads up to size bytes at offset; got receives how many came (fewer only at
// the end of the file). Interrupted and short reads are resumed.
file_result file_read_at(const platform_file& file, std::int64_t offset, void* data,
                         std::size_t size, std::size_t& got);

// Writes all size bytes at offset (for a file opened to append: at the end,
// whatever offset says).
file_result file_write_at(const platform_file& file, std::int64_t offset, const void* data,
                          std::size_t size);

// Reads up to size bytes at the current position and moves past them; got
// receives how many came.
file_result file_read(const platform_file& file, void* data, std::size_t size,
                      std::size_t& got);

// Writes all size bytes at the current position (at the end for a file
// opened to append) and moves past them.
file_result file_write(const platform_file& file, const void* data, std::size_t size);

// Moves the current position to offset from the start.
file_result file_seek(const platform_file& file, std::int64_t offset);

// The size of the file in bytes.
file_result file_size(const platform_file& file, std::int64_t& size);

// Cuts or extends the file to length bytes.
file_result file_truncate(const platform_file& file, std::int64_t length);

// Makes what was written reach the disk.
file_result file_flush_to_disk(const platform_file& file);

// Closes the file (nothing when it is not open). The handle is closed even
// when the close reports a failure.
file_result file_close(platform_file& file);

// Deletes the file at path.
file_result file_remove(const std::string& path);

// Writes all size bytes to an open descriptor (a file, a pipe), looping over
// short writes and interruptions.
file_result write_all_to_descriptor(int fd, const void* data, std::size_t size);

// ---------------------------------------------------------------------------
// Replacing a file whole.

// A new file being written beside the one it will replace.
struct file_replacement {
    platform_file file;     // write the new contents here (file_write)
    std::string target;     // the file that will be replaced
    std::string temporary;  // the new file's path until it is renamed
};

// Creates the new file beside target: in the same directory, named as the
// target with a fixed suffix, a leftover of that name (from a replacement
// killed before its rename) removed first. The new file takes the
// permissions (and, where the user may give it, the owner) of the file it
// replaces, or the usual permissions (0666 less the umask) when there is
// none. When target is a symbolic link the file it points to is replaced
// and the link kept; otherwise an existing file is replaced under the name
// find_existing_file finds.
file_result file_replace_begin(const std::string& target, file_replacement& replacement);

// Flushes the new file to disk, closes it and renames it over the target,
// then flushes the directory so that the rename lasts. On a failure before
// the rename the new file is removed and the target is left as it was. A
// failed flush of the directory comes after the rename: the new file is in
// place, and the failure is returned all the same, since the replacement
// may not survive a crash. A file system that cannot flush a directory at
// all (EINVAL, EROFS) is no failure.
file_result file_replace_commit(file_replacement& replacement);

// Gives up: closes and removes the new file.
void file_replace_abandon(file_replacement& replacement);

// The three steps for contents held in memory.
file_result file_replace_whole(const std::string& target, const void* data, std::size_t size);

// ---------------------------------------------------------------------------
// DOS text-mode output: every LF written goes out as CR LF; other bytes pass
// unchanged. Output is buffered. After the first write error failed() stays
// true, later output is dropped and error() tells the first failure.

class dos_text_writer {
public:
    dos_text_writer() = default;
    dos_text_writer(const dos_text_writer&) = delete;
    dos_text_writer& operator=(const dos_text_writer&) = delete;
    ~dos_text_writer();  // closes, ignoring errors

    // Opens path created or emptied (append false) or to append (created
    // when missing). On failure failed() is true.
    file_result open(const std::string& path, bool append);

    // Writes to an already open descriptor (a pipe to a print command).
    // close() closes it when owns is true.
    void attach(int fd, bool owns);

    bool is_open() const { return fd_ >= 0; }
    bool failed() const { return error_.status != FILE_OK; }
    file_result error() const { return error_; }
    const std::string& path() const { return path_; }

    void put(std::string_view text);
    void put_char(char c);

    // Writes out the buffered bytes.
    file_result flush();

    // Flushes, closes (when owned) and returns the first failure of the
    // writer's life, if any. The writer may then be opened again.
    file_result close();

private:
    void keep_first_failure(const file_result& result);

    int fd_ = -1;
    bool owns_fd_ = false;
    std::string path_;
    file_result error_;
    std::array<char, 4096> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace zor
