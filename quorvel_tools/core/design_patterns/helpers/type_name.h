#pragma once
// Full class names in the dotted form the tool library shows to people and content
// ("QuorvelTools.CameraManager.CameraManager"): the C++ namespaces of a class follow its folders,
// so its qualified name with "::" turned into "." is that name. Read from the compiler's type
// information rather than written by hand in every class, so a name can never drift from its class.

#include <string>
#include <typeinfo>

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// The dotted full name of a type; anonymous namespaces are left out.
[[nodiscard]] std::string FullClassName(const std::type_info& type);

template <class T>
[[nodiscard]] const std::string& FullClassName() {
    static const std::string name = FullClassName(typeid(T));
    return name;
}

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
