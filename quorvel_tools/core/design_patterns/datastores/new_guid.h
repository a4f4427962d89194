#pragma once

#include <string>

namespace QuorvelTools::Core::DesignPatterns::Datastores {

/// A fresh random id in the version-4 form: 32 lowercase hexadecimal digits in groups of
/// 8-4-4-4-12, e.g. "3f2b8c1e-9d4a-4b7e-a1c2-5e6f7a8b9c0d".
[[nodiscard]] std::string NewGuid();

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
