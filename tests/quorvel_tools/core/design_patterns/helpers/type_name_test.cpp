#include "quorvel_tools/core/design_patterns/helpers/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

class TypeNameGlobalProbe {};

namespace QuorvelTools::CameraManager {
class CameraManager {};
}  // namespace QuorvelTools::CameraManager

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
        {typeid(QuorvelTools::CameraManager::CameraManager), "QuorvelTools.CameraManager.CameraManager"},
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
