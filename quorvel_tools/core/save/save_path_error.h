#pragma once

#include <string>
#include <system_error>

namespace QuorvelTools::Core::Save {

/// A file configuration names a place where no save may live (outside the data
/// folder, through a link, or with a name that is no file name). A std::system_error, so that a
/// save refused for its place reaches the caller as any other file that cannot be written does.
class SavePathError : public std::system_error {
public:
    /// `what` names the configuration's field and what is wrong with it.
    explicit SavePathError(const std::string& what)
        : std::system_error(std::make_error_code(std::errc::invalid_argument), what) {}
};

}  // namespace QuorvelTools::Core::Save
