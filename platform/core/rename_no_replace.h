#pragma once
// RenameNoReplace: renames `from` to `to` only when nothing is at `to`, as one step where the
// system has one (Linux's renameat2 with RENAME_NOREPLACE).

namespace canopy {

// 0 on success; -1 with errno set otherwise (EEXIST when something is at `to`).
int RenameNoReplace(const char* from, const char* to) noexcept;

}  // namespace canopy
