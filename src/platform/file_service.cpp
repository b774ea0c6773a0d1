// Files: lookup with the case-insensitive fallback, checked reads and
// writes, replacement in place, DOS text-mode output.
#include "platform/file_service.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/control_bytes.h"
#include "platform/sjis.h"
#include "platform/syscalls.h"

namespace zor {

namespace {

// Wraps POSIX file calls so that each failure comes back as a file_result instead of an exception.
// A name is first resolved on disk, with a fallback that ignores ASCII case, and then opened into
// a platform_file that owns its descriptor. Reads and writes loop until all bytes are moved, the
// file ends or an error stops them. Replacement writes a temporary file beside the target and
// renames it over the target on commit, so begin must come before commit or abandon. The text
// writer buffers output, turns LF into CR LF and keeps its first failure until it is opened or
// attached again.
file_result last_error() { return file_result_from_errno(errno != 0 ? errno : EIO); }

// Unlike tolower, it does not depend on the locale and leaves bytes from 80H up alone, which
// Shift-JIS text needs.
constexpr unsigned char ascii_lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// True when a and b differ at most in the case of ASCII letters that stand as
// characters of their own: both bytes of a double-byte character must match
// exactly, since a trail byte may look like a letter.
bool same_name_but_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Testing only x is enough: if just y is a lead byte, the folded comparison below fails,
        // since no ASCII letter is a lead byte. As an example, 83H 41H and 83H 61H are two
        // different characters, although 41H and 61H alone are 'A' and 'a'.
        if (is_sjis_lead(x)) {
            if (x != y) return false;
            // The bound check covers a name that ends in a lone lead byte, which has no trail byte
            // to compare.
            if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (ascii_lower(x) != ascii_lower(y)) return false;
    }
    return true;
}

// The directory part of path ("." when it has none) and its last component.
void split_path(const std::string& path, std::string& directory, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory = ".";
        name = path;
    } else {
        // A slash at index 0 is the root itself; cutting before it would leave an empty directory
        // name. So "/a" gives "/" and "a", "x/y/z" gives "x/y" and "z", and "x/" gives "x" with an
        // empty name.
        directory = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

int open_flags(file_open_mode mode) {
    switch (mode) {
        case FILE_OPEN_READ: return O_RDONLY;
        case FILE_OPEN_UPDATE: return O_RDWR;
        // With O_APPEND the kernel moves to the end of the file before each write, whatever the
        // current position is.
        case FILE_OPEN_APPEND: return O_WRONLY | O_CREAT | O_APPEND;
        case FILE_OPEN_CREATE: return O_WRONLY | O_CREAT | O_TRUNC;
    }
    // Reached only by a value outside the enumerators above; read-only neither creates nor
    // truncates anything.
    return O_RDONLY;
}

file_result not_open() { return file_result_from_errno(EBADF); }

// Errors of a directory flush that mean the file system cannot flush a
// directory at all: the rename is as lasting as that file system makes it.
bool directory_flush_unsupported(int error) { return error == EINVAL || error == EROFS; }

// Flushes the entries of the directory holding file_path to disk, so that a
// rename into it survives a crash.
file_result flush_directory(const std::string& file_path) {
    std::string directory, name;
    split_path(file_path, directory, name);
    const int fd = system_calls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return directory_flush_unsupported(errno) ? file_result{} : last_error();
    file_result result;
    while (system_calls.fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (!directory_flush_unsupported(errno)) result = last_error();
        break;
    }
    ::close(fd);
    return result;
}

// The file a replacement writes over: the target of a symbolic link (the
// link stays), else the name found on disk, else target as given.
std::string replacement_target(const std::string& target) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. The later rename replaces a
    // directory entry, so it has to be given the link's target or the link would be lost.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved) != nullptr) return resolved;
        return target;
    }
    const std::string found = find_existing_file(target);
    return found.empty() ? target : found;
}

// The new file of a replacement is the target's name with this suffix. A
// leftover of a replacement that was killed before its rename is never
// taken for the target (its name is longer, whatever the case), and the
// next replacement of the same target removes it.
constexpr const char* replacement_suffix = ".zor-new";

// write_all_to_descriptor with SIGPIPE held back: a pipe whose reader has
// gone (a print command that failed) gives EPIPE instead of ending the
// program. A SIGPIPE raised meanwhile is taken off again, unless one was
// pending already.
file_result write_without_sigpipe(int fd, const void* data, std::size_t size) {
    sigset_t pipe_only, old_mask, pending;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // Must be sampled before the write: afterwards a signal that was already waiting could not be
    // told from the one this write raised.
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
    const file_result result = write_all_to_descriptor(fd, data, size);
    // The signal has to be consumed while it is still blocked, because restoring the old mask
    // would deliver it. The zero timeout makes sigtimedwait return at once when nothing is
    // pending, and only an interrupted call is repeated.
    if (result.error == EPIPE && !was_pending) {
        const timespec no_wait{0, 0};
        while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return result;
}

// Reads until size bytes came or the file ended: at offset, or at the current
// position when offset is negative.
file_result read_fully(const platform_file& file, std::int64_t offset, void* data,
                       std::size_t size, std::size_t& got) {
    got = 0;
    if (!file.is_open()) return not_open();
    auto* bytes = static_cast<unsigned char*>(data);
    while (got < size) {
        const ssize_t n =
            offset < 0 ? ::read(file.fd, bytes + got, size - got)
                       : ::pread(file.fd, bytes + got, size - got,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        // The end of the file counts as success, so callers detect a short read by comparing got
        // with size. After an error got still holds the bytes read before it.
        if (n == 0) break;
        if (errno == EINTR) continue;
        return last_error();
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Results and lookup.

file_result file_result_from_errno(int error) {
    switch (error) {
        case 0: return {FILE_OK, 0};
        case ENOENT:
        // ENOTDIR means that a component in the middle of the path is not a directory, so the file
        // cannot exist there either.
        case ENOTDIR: return {FILE_MISSING, error};
        case ENOSPC:
        case EDQUOT: return {FILE_DISK_FULL, error};
        default: return {FILE_FAILED, error};
    }
}

std::string file_error_text(const file_result& result) {
    if (result.ok()) return "";
    return std::strerror(result.error);
}

// stat follows links, so a link reports the kind of its target. Any failure of stat, not only an
// absent name, gives FILE_KIND_MISSING.
file_kind_code file_kind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FILE_KIND_MISSING;
    if (S_ISREG(st.st_mode)) return FILE_KIND_REGULAR;
    if (S_ISDIR(st.st_mode)) return FILE_KIND_DIRECTORY;
    return FILE_KIND_OTHER;
}

// An exact name wins without a directory scan. Otherwise only the last component is matched
// without regard to case; the directories before it must be spelled as on disk. An empty result
// means nothing was found.
std::string find_existing_file(const std::string& path) {
    if (path.empty()) return "";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    std::string directory, name;
    split_path(path, directory, name);
    if (name.empty()) return "";
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return "";
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (!same_name_but_case(candidate, name)) continue;
        // Several names may differ only in case, and readdir returns them in no fixed order.
        // Taking the smallest in byte order makes the choice repeatable: of "README" and "readme",
        // "README" is taken.
        if (best.empty() || candidate < best) best.assign(candidate);
    }
    ::closedir(dir);
    if (best.empty()) return "";
    // The directory part is kept as the caller wrote it, and a bare name stays bare: "docs/A.TXT"
    // may become "docs/a.txt", while "A.TXT" becomes "a.txt" and not "./a.txt".
    return path.find('/') == std::string::npos ? best : path.substr(0, path.rfind('/') + 1) + best;
}

bool names_existing_file(const std::string& path) {
    const std::string found = find_existing_file(path);
    return !found.empty() && file_kind(found) == FILE_KIND_REGULAR;
}

// ---------------------------------------------------------------------------
// The open file.

platform_file::platform_file(platform_file&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)) {}

platform_file& platform_file::operator=(platform_file&& other) noexcept {
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other) {
        file_close(*this);
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
    }
    return *this;
}

platform_file::~platform_file() { file_close(*this); }

file_result file_open(const std::string& path, file_open_mode mode, platform_file& file) {
    file_close(file);
    const std::string found = find_existing_file(path);
    if (found.empty() && (mode == FILE_OPEN_READ || mode == FILE_OPEN_UPDATE))
        return file_result_from_errno(ENOENT);
    const std::string& name = found.empty() ? path : found;
    const int fd = system_calls.open(name.c_str(), open_flags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) return last_error();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return file_result_from_errno(EISDIR);
    }
    file.fd = fd;
    file.path = name;
    return {};
}

// Tries the directories from left to right and stops at the first open that succeeds. Any failure
// moves on to the next one, and the last failure is returned if none succeeds. A list without a
// usable entry gives ENOENT and leaves path untouched.
file_result file_open_along(std::string_view directory_list, std::string_view file_name,
                            file_open_mode mode, platform_file& file, std::string& path) {
    file_result result = file_result_from_errno(ENOENT);
    std::size_t start = 0;
    // The test is <= because start may equal the size after a trailing ';'; that yields an empty
    // piece, which is skipped. For "a;b" the pieces start at 0 and 2, then start becomes 4 and the
    // loop ends.
    while (start <= directory_list.size()) {
        std::size_t end = directory_list.find(';', start);
        if (end == std::string_view::npos) end = directory_list.size();
        const std::string_view directory = directory_list.substr(start, end - start);
        start = end + 1;
        if (directory.empty()) continue;
        path.assign(directory);
        path += '/';
        path += file_name;
        result = file_open(path, mode, file);
        if (result.ok()) {
            path = file.path;
            return result;
        }
    }
    return result;
}

file_result file_read_at(const platform_file& file, std::int64_t offset, void* data,
                         std::size_t size, std::size_t& got) {
    // read_fully takes a negative offset to mean the current position, so one must not get through
    // from here.
    if (offset < 0) {
        got = 0;
        return file_result_from_errno(EINVAL);
    }
    return read_fully(file, offset, data, size, got);
}

file_result file_write_at(const platform_file& file, std::int64_t offset, const void* data,
                          std::size_t size) {
    // Unlike file_read_at, this moves the descriptor's position, and leaves it after the last byte
    // written.
    const file_result sought = file_seek(file, offset);
    if (!sought.ok()) return sought;
    return write_all_to_descriptor(file.fd, data, size);
}

file_result file_read(const platform_file& file, void* data, std::size_t size,
                      std::size_t& got) {
    return read_fully(file, -1, data, size, got);
}

file_result file_write(const platform_file& file, const void* data, std::size_t size) {
    if (!file.is_open()) return not_open();
    return write_all_to_descriptor(file.fd, data, size);
}

file_result file_seek(const platform_file& file, std::int64_t offset) {
    if (!file.is_open()) return not_open();
    if (offset < 0) return file_result_from_errno(EINVAL);
    if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return last_error();
    return {};
}

file_result file_size(const platform_file& file, std::int64_t& size) {
    size = 0;
    if (!file.is_open()) return not_open();
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return last_error();
    size = static_cast<std::int64_t>(st.st_size);
    return {};
}

file_result file_truncate(const platform_file& file, std::int64_t length) {
    if (!file.is_open()) return not_open();
    if (length < 0) return file_result_from_errno(EINVAL);
    for (;;) {
        // The call can be interrupted by a signal before it is done; repeating it is harmless
        // because the length is absolute.
        if (system_calls.ftruncate(file.fd, length) == 0) return {};
        if (errno != EINTR) return last_error();
    }
}

file_result file_flush_to_disk(const platform_file& file) {
    if (!file.is_open()) return not_open();
    for (;;) {
        if (system_calls.fsync(file.fd) == 0) return {};
        if (errno != EINTR) return last_error();
    }
}

file_result file_close(platform_file& file) {
    if (!file.is_open()) return {};
    // The field is cleared before the close, so a second call or the destructor finds nothing
    // open.
    const int fd = std::exchange(file.fd, -1);
    // The descriptor is gone after close even when it reports EINTR: never
    // close it twice.
    if (::close(fd) != 0 && errno != EINTR) return last_error();
    return {};
}

// Takes the name exactly as given, without the case fallback that file_open applies.
file_result file_remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return last_error();
    return {};
}

file_result write_all_to_descriptor(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const long n = system_calls.write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return file_result_from_errno(EIO);  // refuses bytes without saying why
        if (errno == EINTR) continue;
        // A non-blocking descriptor that is full is waited on with poll, without a time limit,
        // instead of spinning on write.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        return last_error();
    }
    return {};
}

// ---------------------------------------------------------------------------
// Replacement.

file_result file_replace_begin(const std::string& target, file_replacement& replacement) {
    file_replace_abandon(replacement);
    replacement.target = replacement_target(target);
    struct stat old {};
    const bool has_old = ::stat(replacement.target.c_str(), &old) == 0;
    const std::string name = replacement.target + replacement_suffix;
    // A leftover of a killed replacement goes first; O_EXCL then makes sure
    // that the name is a fresh file, never a link laid in its place.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) return last_error();
    const int fd = system_calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return last_error();
    replacement.file.fd = fd;
    replacement.file.path = name;
    replacement.temporary = name;
    if (has_old) {
        // The owner where this user may give it (root packing a user's
        // file), and the permissions always.
        (void)::fchown(fd, old.st_uid, old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            const file_result result = last_error();
            file_replace_abandon(replacement);
            return result;
        }
    }
    return {};
}

file_result file_replace_commit(file_replacement& replacement) {
    if (!replacement.file.is_open()) return not_open();
    file_result result = file_flush_to_disk(replacement.file);
    const file_result closed = file_close(replacement.file);
    if (result.ok()) result = closed;
    if (result.ok() &&
        system_calls.rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
        result = last_error();
    if (!result.ok()) {
        file_replace_abandon(replacement);
        return result;
    }
    // The new file is in place from here on: nothing is removed, but a
    // directory that did not reach the disk is a failure to tell.
    replacement.temporary.clear();
    return flush_directory(replacement.target);
}

// Can be called at any stage: with no open file and an empty temporary name it does nothing. It
// never touches the target.
void file_replace_abandon(file_replacement& replacement) {
    file_close(replacement.file);
    if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
    replacement.temporary.clear();
}

file_result file_replace_whole(const std::string& target, const void* data, std::size_t size) {
    file_replacement replacement;
    file_result result = file_replace_begin(target, replacement);
    if (!result.ok()) return result;
    result = file_write(replacement.file, data, size);
    if (!result.ok()) {
        file_replace_abandon(replacement);
        return result;
    }
    return file_replace_commit(replacement);
}

// ---------------------------------------------------------------------------
// DOS text-mode output.

dos_text_writer::~dos_text_writer() { close(); }

file_result dos_text_writer::open(const std::string& path, bool append) {
    // Finishes the previous output first. Its failure is then overwritten by this open's result,
    // so a caller who needs it must call close beforehand.
    close();
    platform_file file;
    const file_result result = file_open(path, append ? FILE_OPEN_APPEND : FILE_OPEN_CREATE, file);
    path_ = result.ok() ? file.path : path;
    error_ = result;
    if (!result.ok()) return result;
    // Takes the descriptor out of the local file, whose destructor would otherwise close it on
    // return.
    fd_ = std::exchange(file.fd, -1);
    owns_fd_ = true;
    return result;
}

// With owns false, close still writes out the buffer but leaves the descriptor open for its owner.
void dos_text_writer::attach(int fd, bool owns) {
    close();
    fd_ = fd;
    owns_fd_ = owns;
    path_.clear();
    error_ = {};
}

void dos_text_writer::keep_first_failure(const file_result& result) {
    // Later failures are usually consequences of the first, so the first is the one kept for the
    // caller.
    if (!failed() && !result.ok()) error_ = result;
}

void dos_text_writer::put_char(char c) {
    if (failed() || fd_ < 0) return;
    // The recursion is one level deep, since CR is not LF. Room is checked separately for each
    // byte, so a CR may end one full buffer and its LF begin the next.
    if (c == static_cast<char>(LINE_FEED)) put_char(static_cast<char>(CARRIAGE_RETURN));
    if (used_ == buffer_.size()) flush();
    // A failed flush empties the buffer, so there would be room again; this test stops bytes from
    // being collected after the error.
    if (failed()) return;
    buffer_[used_++] = c;
}

void dos_text_writer::put(std::string_view text) {
    // The bytes up to a line feed go into the buffer in as few copies as the
    // buffer allows; the line feed itself goes through put_char, as CR LF.
    while (!text.empty()) {
        if (failed() || fd_ < 0) return;
        const std::size_t line_feed = text.find(static_cast<char>(LINE_FEED));
        // For "ab", LF, "cd" the first pass copies 2 bytes and then sends the LF through put_char;
        // the second finds no LF and copies the last 2. A leading LF gives a run of 0.
        std::size_t run = line_feed == std::string_view::npos ? text.size() : line_feed;
        while (run > 0) {
            if (used_ == buffer_.size()) flush();
            if (failed()) return;
            // A run longer than the free space is split: with 10 bytes free and a run of 25, 10
            // are copied, the buffer is flushed, and the rest follows.
            const std::size_t n = std::min(run, buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, text.data(), n);
            used_ += n;
            text.remove_prefix(n);
            run -= n;
        }
        if (line_feed != std::string_view::npos) {
            put_char(static_cast<char>(LINE_FEED));
            text.remove_prefix(1);
        }
    }
}

file_result dos_text_writer::flush() {
    // After a failure the buffered bytes are dropped and not retried, as part of them may already
    // have been written.
    if (fd_ < 0 || used_ == 0 || failed()) {
        used_ = 0;
        return error_;
    }
    keep_first_failure(write_without_sigpipe(fd_, buffer_.data(), used_));
    used_ = 0;
    return error_;
}

file_result dos_text_writer::close() {
    // A second call, such as the destructor's after an explicit close, only returns the stored
    // result.
    if (fd_ < 0) return error_;
    // Must run while fd_ is still set, because flush discards the buffer when there is no
    // descriptor.
    flush();
    const int fd = std::exchange(fd_, -1);
    if (owns_fd_ && ::close(fd) != 0 && errno != EINTR) keep_first_failure(last_error());
    owns_fd_ = false;
    return error_;
}

}  // namespace zor
