#include "platform/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace canopy::FileSystem {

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

BoundedRead ReadRegularFile(const std::string& path, std::uintmax_t maxBytes) {
    BoundedRead out;
    auto fail = [&](std::error_code ec, std::string problem) {
        out.error = ec;
        out.problem = std::move(problem);
        return std::move(out);
    };
    // Non-blocking so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const std::error_code ec = LastError();
        return fail(ec, ec.message());
    }
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::error_code ec = LastError();
        return fail(ec, ec.message());
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(std::make_error_code(std::errc::invalid_argument), "not a regular file");
    }
    auto tooBig = [&](std::uintmax_t bytes) {
        return fail(std::make_error_code(std::errc::file_too_large),
                    "the file holds " + std::to_string(bytes) + " bytes, more than the " +
                        std::to_string(maxBytes) + " allowed");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        return tooBig(static_cast<std::uintmax_t>(st.st_size));
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file may have grown since fstat: read on, one byte past the cap at most.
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

// Removes the randomly named temporary files that earlier versions left beside `name` when a
// write was cut short (".NAME.tmp-" and six characters).
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& name) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    const std::string prefix = "." + name + ".tmp-";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix) {
            ::unlinkat(::dirfd(d), e->d_name, 0);
        }
    }
    ::closedir(d);
}

}  // namespace

std::error_code WriteFileAtomic(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = target.filename().string();
    std::string tmp = dir.string();
    tmp += "/.";
    tmp += name;
    tmp += ".tmp";
    // An existing file keeps its mode; a new one is for the user alone.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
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
    RemoveStaleTemporaries(dir, name);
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
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!std::filesystem::is_directory(path)) {
        return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    }
    std::string probe = Join(path, ".write-check-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return LastError();
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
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

}  // namespace canopy::FileSystem
