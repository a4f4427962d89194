#include "quorvel_tools/core/design_patterns/helpers/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

class TypeNameGlobalProbe {};

// A class named as its namespace, the way the camera manager is; a name of its own, so that it never
// collides with a real class of the library linked into the same test binary.
namespace TypeNameProbes::Manager {
class Manager {};
}  // namespace TypeNameProbes::Manager

namespace QuorvelTools::Core::DesignPatterns::Helpers {
namespace {

class Hidden {};
template <class T>
class Boxed {};

TEST(FullClassNameTest, DottedNamespacesWithoutAnonymousOnes) {
    struct Case {
        const std::type_info& type;
        const char* expected;
    };
    const Case cases[] = {
        {typeid(TypeNameProbes::Manager::Manager), "TypeNameProbes.Manager.Manager"},
        {typeid(TypeNameGlobalProbe), "TypeNameGlobalProbe"},
        {typeid(Hidden), "QuorvelTools.Core.DesignPatterns.Helpers.Hidden"},
        {typeid(Boxed<int>), "QuorvelTools.Core.DesignPatterns.Helpers.Boxed<int>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullClassName(c.type), c.expected);
    }
    EXPECT_EQ(&FullClassName<Hidden>(), &FullClassName<Hidden>()) << "made once per class";
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
