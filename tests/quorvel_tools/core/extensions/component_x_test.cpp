/*
 * Checks copying registered properties and fields from one component to another of the same class.
 * The small classes below each isolate one rule: inherited members, a setter that throws, a setter
 * that overwrites a field, a subclass, and a class with no registration. Their registration blocks
 * decide what is copied and in what order, so the tests depend on those blocks as much as on the
 * classes. The last test goes through CopyComponent, which adds the target component itself.
 */
#include "quorvel_tools/core/extensions/component_x.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/core/extensions/game_object_x.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Extensions::testing {

// A base with a registered field of its own, a class that declares a field and two properties
// (one of which can fail), and a subclass of it.
class CopyBase : public canopy::Behaviour {
    CANOPY_SERIALIZABLE(CopyBase);

public:
    int baseValue = 0;
};

class CopySource : public CopyBase {
    CANOPY_SERIALIZABLE(CopySource);

public:
    std::string label;
    std::vector<int> values;
    float speed() const { return speed_; }
    void SetSpeed(float v) { speed_ = v; }
    int fragile() const { return fragile_; }
    // Throws before assigning, so a refused copy leaves the target's old value in place.
    void SetFragile(int v) {
        if (locked) {
            throw std::logic_error("locked");
        }
        fragile_ = v;
    }
    int notRegistered = 0;
    bool locked = false;  // not registered: makes the fragile property refuse a copy

private:
    float speed_ = 0.0f;
    int fragile_ = 0;
};

// Adds no members, so it differs from CopySource by type alone and a refused copy can't be blamed
// on its contents.
class CopyDerived : public CopySource {
    CANOPY_SERIALIZABLE(CopyDerived);
};

// A setter that also resets a registered field: the copy must end with the field's copied value.
class ResettingSetter : public canopy::Behaviour {
    CANOPY_SERIALIZABLE(ResettingSetter);

public:
    int count = 0;
    int mode() const { return mode_; }
    void SetMode(int m) {
        mode_ = m;
        count = 0;
    }

private:
    int mode_ = 0;
};

// Has no registration block, which is what makes a copy between two of these fail.
class Unregistered : public canopy::Behaviour {
public:
    int value = 0;
};

CANOPY_REGISTER_TYPE(CopyBase, "ComponentXTest.CopyBase") {
    type.Field("baseValue", &CopyBase::baseValue);
}

// The order is part of the test: fragile, the property that can throw, is registered first so that
// speed, label and values still have to be copied after it failed. The link to CopyBase doesn't
// bring baseValue into the copy.
CANOPY_REGISTER_TYPE(CopySource, "ComponentXTest.CopySource") {
    type.Base<CopyBase>();
    type.Property("fragile", &CopySource::fragile, &CopySource::SetFragile);
    type.Property("speed", &CopySource::speed, &CopySource::SetSpeed);
    type.Field("label", &CopySource::label);
    type.Field("values", &CopySource::values);
}

CANOPY_REGISTER_TYPE(CopyDerived, "ComponentXTest.CopyDerived") {
    type.Base<CopySource>();
}

// The count field is registered before the mode property on purpose. A copy that followed this
// order would write count and then lose it to SetMode, which resets it to 0.
CANOPY_REGISTER_TYPE(ResettingSetter, "ComponentXTest.ResettingSetter") {
    type.Field("count", &ResettingSetter::count);
    type.Property("mode", &ResettingSetter::mode, &ResettingSetter::SetMode);
}

namespace {

using canopy::LogLevel;
using canopy::SceneObject;

class ComponentXCopy : public canopy::testing::EngineFixture {
protected:
    // Every value set here differs from its default, so a test can tell a copied member from one
    // left untouched. Members are initialised before this body runs, so source is already
    // attached.
    ComponentXCopy() {
        source.baseValue = 7;
        source.label = "copied";
        source.values = {1, 2, 3};
        source.SetSpeed(2.5f);
        source.SetFragile(4);
        source.notRegistered = 9;
    }

    SceneObject& object = SceneObject::Create("object");
    CopySource& source = object.AddComponent<CopySource>();
};

TEST_F(ComponentXCopy, CopiesWhatTheClassDeclaresItself) {
    CopySource& target = SceneObject::Create("target").AddComponent<CopySource>();
    // On success the returned pointer is the target itself; a refused copy returns null.
    EXPECT_EQ(ComponentX::CopyFieldsOf(target, source), &target);
    EXPECT_EQ(target.label, "copied");
    EXPECT_EQ(target.values, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(target.speed(), 2.5f);
    EXPECT_EQ(target.fragile(), 4);
    EXPECT_EQ(target.baseValue, 0);      // inherited: not copied
    EXPECT_EQ(target.notRegistered, 0);  // not in the class's table
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ComponentXCopy, AClassAndItsSubclassDoNotCopy) {
    CopyDerived& derived = SceneObject::Create("derived").AddComponent<CopyDerived>();
    // The explicit template argument makes both sides CopySource at compile time, so only their
    // runtime classes differ. The copy is refused in both directions and, unlike for unregistered
    // classes, without an error in the log.
    EXPECT_EQ(ComponentX::CopyFieldsOf<CopySource>(derived, source), nullptr);
    EXPECT_EQ(derived.label, "");
    derived.label = "from derived";
    EXPECT_EQ(ComponentX::CopyFieldsOf<CopySource>(source, derived), nullptr);
    EXPECT_EQ(source.label, "copied");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ComponentXCopy, AFailingPropertyIsLoggedAndTheRestIsCopied) {
    CopySource& target = SceneObject::Create("target").AddComponent<CopySource>();
    // Locks the target and not the source, because the setter that throws is called on the object
    // being written.
    target.locked = true;
    EXPECT_EQ(ComponentX::CopyFieldsOf(target, source), &target);
    EXPECT_EQ(target.fragile(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetCopyOf error"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Registered after the failing one, still copied.
    EXPECT_FLOAT_EQ(target.speed(), 2.5f);
    EXPECT_EQ(target.label, "copied");
}

TEST_F(ComponentXCopy, PropertiesAreCopiedBeforeFields) {
    ResettingSetter& from = object.AddComponent<ResettingSetter>();
    // SetMode must come before the count is set, since it resets count to 0 here as well. In the
    // copy, mode becomes 2 and clears count, then the field copy writes 5.
    from.SetMode(2);
    from.count = 5;
    ResettingSetter& to = SceneObject::Create("to").AddComponent<ResettingSetter>();
    ASSERT_EQ(ComponentX::CopyFieldsOf(to, from), &to);
    EXPECT_EQ(to.mode(), 2);
    EXPECT_EQ(to.count, 5) << "the field registered first must still win over the setter's reset";
}

TEST_F(ComponentXCopy, UnregisteredClassesAreRefused) {
    Unregistered& a = object.AddComponent<Unregistered>();
    Unregistered& b = SceneObject::Create("b").AddComponent<Unregistered>();
    a.value = 3;
    // Both objects have the same class, so the refusal comes from the missing registration and is
    // logged.
    EXPECT_EQ(ComponentX::CopyFieldsOf(b, a), nullptr);
    EXPECT_EQ(b.value, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a registered type"));
}

TEST_F(ComponentXCopy, CopyComponentAddsACopy) {
    SceneObject& other = SceneObject::Create("other");
    // Returns a reference to the component it added to the other object, already filled from the
    // source.
    CopySource& copy = GameObjectX::CopyComponent(other, source);
    EXPECT_EQ(other.GetComponent<CopySource>(), &copy);
    EXPECT_NE(&copy, &source);
    EXPECT_EQ(copy.label, "copied");
    EXPECT_FLOAT_EQ(copy.speed(), 2.5f);
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions::testing
