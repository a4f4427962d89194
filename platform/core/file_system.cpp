#include "platform/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/rename_no_replace.h"

namespace canopy::FileSystem {

namespace {

class FileKindCategoryImpl final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "canopy file kind"; }
    // Compared with the portable conditions, each is an invalid argument, as before it had a kind.
    [[nodiscard]] std::error_condition default_error_condition(int) const noexcept override {
        return std::errc::invalid_argument;
    }
    [[nodiscard]] std::string message(int value) const override {
        switch (static_cast<FileKindError>(value)) {
            case FileKindError::kDirectory:
                return "a directory is there, not a regular file";
            case FileKindError::kSymlink:
                return "a symbolic link is there, not a regular file; links are not followed";
            case FileKindError::kFifo:
                return "a FIFO is there, not a regular file";
            case FileKindError::kCharacterDevice:
                return "a character device is there, not a regular file";
            case FileKindError::kBlockDevice:
                return "a block device is there, not a regular file";
            case FileKindError::kSocket:
                return "a socket is there, not a regular file";
            case FileKindError::kTemporaryBlocked:
                return "its temporary file (\".NAME.tmp\" beside it) is blocked by something that is "
                       "not a regular file";
            case FileKindError::kOther:
                break;
        }
        return "something that is not a regular file is there";
    }
};

}  // namespace

const std::error_category& FileKindCategory() {
    static const FileKindCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileKindError e) {
    return {static_cast<int>(e), FileKindCategory()};
}

std::error_code CheckRegularFileMode(unsigned mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return FileKindError::kDirectory;
    }
    if (S_ISLNK(mode)) {
        return FileKindError::kSymlink;
    }
    if (S_ISFIFO(mode)) {
        return FileKindError::kFifo;
    }
    if (S_ISCHR(mode)) {
        return FileKindError::kCharacterDevice;
    }
    if (S_ISBLK(mode)) {
        return FileKindError::kBlockDevice;
    }
    if (S_ISSOCK(mode)) {
        return FileKindError::kSocket;
    }
    return FileKindError::kOther;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(buffer).str();
}

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Closes a descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

namespace {

// The bounded read of ReadRegularFile and ReadDataFile; `noFollow` refuses a link at the path.
BoundedRead ReadBounded(const std::string& path, std::uintmax_t maxBytes, bool noFollow) {
    BoundedRead out;
    auto fail = [&](std::error_code ec, std::string problem) {
        out.error = ec;
        out.problem = std::move(problem);
        return std::move(out);
    };
    // Non-blocking so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const std::error_code ec = LastError();
        // O_NOFOLLOW answers a link with ELOOP: name it, rather than "too many levels of links".
        if (struct stat st{}; noFollow && ec == std::errc::too_many_symbolic_link_levels &&
                              ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            const std::error_code link = FileKindError::kSymlink;
            return fail(link, link.message());
        }
        return fail(ec, ec.message());
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::error_code ec = LastError();
        return fail(ec, ec.message());
    }
    if (const std::error_code kind = CheckRegularFileMode(st.st_mode)) {
        return fail(kind, kind.message());
    }
    auto tooBig = [&](std::uintmax_t bytes) {
        return fail(std::make_error_code(std::errc::file_too_large),
                    "the file holds " + std::to_string(bytes) + " bytes, more than the " +
                        std::to_string(maxBytes) + " allowed");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        return tooBig(static_cast<std::uintmax_t>(st.st_size));
    }
    // One byte of room past the size, so that the read finding the end needs no more: growing a
    // string at its capacity would double it, and a file near the cap would cost twice its size.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file has grown since fstat: read on, one byte past the cap at most.
            if (bytes.size() > maxBytes) {
                return tooBig(bytes.size());
            }
            const std::size_t room = static_cast<std::size_t>(
                std::min<std::uintmax_t>(maxBytes + 1 - bytes.size(), std::uintmax_t{64} * 1024));
            bytes.resize(bytes.size() + room);
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::error_code ec = LastError();
            return fail(ec, ec.message());
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) {
        return tooBig(used);
    }
    bytes.resize(used);
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace

BoundedRead ReadRegularFile(const std::string& path, std::uintmax_t maxBytes) {
    return ReadBounded(path, maxBytes, false);
}

BoundedRead ReadDataFile(const std::string& path, std::uintmax_t maxBytes) {
    return ReadBounded(path, maxBytes, true);
}

namespace {

// Writes every byte, retrying short writes and interruptions.
std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Removes the files named `prefix` and six characters in `dir`: the randomly named temporaries
// that earlier versions left beside a file when a write was cut short (".NAME.tmp-"), and the
// probes of a write check cut short (".write-check-"). Only regular files and links are removed.
void RemoveLeftovers(const std::string& dir, std::string_view prefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        struct stat st {};
        if (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            ::unlinkat(::dirfd(d), e->d_name, 0);
        }
    }
    ::closedir(d);
}

// The randomly named temporaries of earlier versions beside the file whose temporary is `tmp`
// (".NAME.tmp" in `dir`), swept at its first write in this run: nothing makes them since, and the
// sweep's folder scan allocates.
void SweepLeftoversOnce(const std::string& dir, const std::string& tmp) {
    thread_local std::vector<std::string> swept;
    if (std::find(swept.begin(), swept.end(), tmp) != swept.end()) {
        return;
    }
    std::string prefix = tmp.substr(tmp.rfind('/') + 1);
    prefix += '-';
    RemoveLeftovers(dir, prefix);
    swept.push_back(tmp);
}

// A link or an empty directory at our temporary name (left by a crash, or planted) would make
// every write fail: a link is removed (never followed), an empty directory too. Anything else
// there is refused, naming the temporary file.
std::error_code ClearTemporaryName(const std::string& tmp) {
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) != 0) {
        return errno == ENOENT ? std::error_code{} : LastError();
    }
    if (S_ISREG(st.st_mode)) {
        return {};  // truncated by the write that follows
    }
    if (S_ISLNK(st.st_mode) ? ::unlink(tmp.c_str()) == 0 : S_ISDIR(st.st_mode) && ::rmdir(tmp.c_str()) == 0) {
        return {};
    }
    Log::Error("[File] '{}' is in the way of every write beside it: {}; remove it", tmp,
               CheckRegularFileMode(st.st_mode).message());
    return FileKindError::kTemporaryBlocked;
}

}  // namespace

std::error_code WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // The folder and the temporary file's name, in storage kept between writes: a save written
    // again allocates nothing. The folder as std::filesystem::path's parent_path gives it, "." for
    // a bare name.
    thread_local std::string dir;
    thread_local std::string tmp;
    const std::size_t slash = path.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    if (slash == std::string::npos) {
        dir.assign(".");
    } else {
        std::size_t end = slash;
        while (end > 0 && path[end - 1] == '/') {
            --end;
        }
        dir.assign(path, 0, end == 0 ? 1 : end);
    }
    tmp.assign(dir);
    tmp += "/.";
    tmp += name;
    tmp += ".tmp";
    // Only a regular file is ours to replace; an existing one keeps its mode, a new one is for the
    // user alone.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0) {
        if (const std::error_code kind = CheckRegularFileMode(st.st_mode)) {
            return kind;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return LastError();
    }
    if (const std::error_code ec = ClearTemporaryName(tmp)) {
        return ec;
    }
    // O_NOFOLLOW: a link planted at the temporary name is not written through.
    const int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return LastError();
    }
    std::error_code ec;
    if (::fchmod(fd, mode) != 0) {  // open's mode is narrowed by the umask
        ec = LastError();
    }
    if (!ec) {
        ec = WriteAll(fd, bytes);
    }
    if (!ec && ::fsync(fd) != 0) {
        ec = LastError();
    }
    if (::close(fd) != 0 && !ec) {
        ec = LastError();
    }
    if (!ec && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ec = LastError();
    }
    if (ec) {
        ::unlink(tmp.c_str());
        return ec;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    SweepLeftoversOnce(dir, tmp);
    return {};
}

bool EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::error_code CheckWritableDirectory(const std::string& path) {
    if (path.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    // Every call takes an error code: a path from outside may be too long, hold a name over the
    // system's limit or loop through links, and each of those is an answer, not an exception.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code statError;
    if (!std::filesystem::is_directory(path, statError)) {
        if (ec) {
            return ec;
        }
        return statError ? statError : std::make_error_code(std::errc::not_a_directory);
    }
    RemoveLeftovers(path, ".write-check-");
    std::string probe = Join(path, ".write-check-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return LastError();
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::error_code AppendToRegularFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        // A link answers ELOOP and a FIFO without a reader ENXIO: name what is there instead.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return CheckRegularFileMode(st.st_mode);
        }
        return {error, std::generic_category()};
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return LastError();
    }
    if (const std::error_code kind = CheckRegularFileMode(st.st_mode)) {
        return kind;
    }
    return WriteAll(fd, bytes);
}

std::optional<std::string> SetAside(const std::string& path, std::string& problem) {
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        problem = make_error_code(FileKindError::kSymlink).message();
        return std::nullopt;
    }
    for (int n = 0; n < 1000; ++n) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) about "." + std::string at -O3.
        std::string aside = path + ".bad";
        if (n > 0) {
            aside += '.';
            aside += std::to_string(n);
        }
        if (RenameNoReplace(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        if (errno != EEXIST) {
            problem = LastError().message();
            return std::nullopt;
        }
    }
    problem = "every name from .bad to .bad.999 is taken";
    return std::nullopt;
}

std::string Join(std::string_view directory, std::string_view name) {
    if (directory.empty()) {
        return std::string(name);
    }
    std::string out(directory);
    if (out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

std::error_code MakeTemporaryDirectory(std::string_view prefix, std::string& path) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        return ec;
    }
    std::string pattern = Join(base.string(), prefix);
    pattern += "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return LastError();
    }
    path = std::move(pattern);
    return {};
}

}  // namespace canopy::FileSystem
