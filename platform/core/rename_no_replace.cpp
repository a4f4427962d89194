#include "platform/core/rename_no_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace canopy {

#ifdef __EMSCRIPTEN__
// The browser's C library has no renameat2. Its file system belongs to this page's one thread,
// so nothing can come between the look and the rename.
int RenameNoReplace(const char* from, const char* to) noexcept {
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}
#else
int RenameNoReplace(const char* from, const char* to) noexcept {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
#endif

}  // namespace canopy
