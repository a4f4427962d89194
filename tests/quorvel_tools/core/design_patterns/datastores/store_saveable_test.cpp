/*
 * Checks a store that saves the state of its elements to one file and hands it back by guid.
 * Initialize loads the file, passes each element its saved state or null, and marks it
 * initialized. Save asks each element for its state and writes them all as one record, which the
 * store and its elements share. Save therefore depends on an earlier Initialize. Wallet stands in
 * for a real element and records what it received, so the tests can tell an empty start from a
 * restored one.
 */
#include "quorvel_tools/core/design_patterns/datastores/store_saveable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "quorvel_tools/core/design_patterns/datastores/new_guid.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {
namespace {

using canopy::LogLevel;

struct WalletSave : ElementSaveable<>::ElementSave {
    int coins = 0;
    std::vector<std::string> items;
    // The field names and their order here decide the keys and the layout of the saved JSON, which
    // the tests compare as exact text.
    static constexpr auto SaveFields() {
        return std::tuple{Save::Field("coins", &WalletSave::coins), Save::Field("items", &WalletSave::items)};
    }
};

// An element whose state is a coin count; it records what its store handed it.
class Wallet : public canopy::DataAssetOf<Wallet, ElementSaveable<WalletSave>> {
public:
    int coins = 0;
    std::vector<std::string> items;
    std::vector<bool> received;  // per FromElementSave call: whether a state came

    // Fixed ids replace the freshly generated guid, so the saved files are predictable and a later
    // run can find the same entries.
    Wallet(std::string id, std::string name = "Unnamed") {
        guid = std::move(id);
        _name = std::move(name);
    }

protected:
    // Null means that there is no usable saved state. The wallet then resets itself, so values
    // from before a repeated Initialize do not linger.
    void FromElementSave(const WalletSave* save) override {
        received.push_back(save != nullptr);
        coins = save ? save->coins : 0;
        items = save ? save->items : std::vector<std::string>{};
    }
    WalletSave ToElementSave() override {
        WalletSave save;
        save.coins = coins;
        save.items = items;
        return save;
    }
};

class WalletStore : public canopy::DataAssetOf<WalletStore, StoreSaveable<Wallet>> {};
class PlainStore : public canopy::DataAssetOf<PlainStore, Store<Element>> {};

// Binary mode keeps the bytes as they are on disk, so the comparison also covers line endings.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreSaveableTest : public canopy::testing::EngineFixture {
protected:
    StoreSaveableTest() {
        store.saveName = "wallets";
        // The list points at the two members, which are declared before the store and so are
        // destroyed after it.
        store.elements = {&first, &second};
    }
    std::string StorePath() const { return dataDir() + "/wallets.save"; }

    Wallet first{"g1", "first"};
    Wallet second{"g2", "second"};
    WalletStore store;
};

TEST(NewGuid, IsAFreshVersionFourId) {
    // The fixed 4 is the version digit, and the character after the next dash must be 8, 9, a or
    // b, as the variant bits require.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = NewGuid();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);

    const Element element;
    WalletStore other;
    EXPECT_TRUE(std::regex_match(element.Guid(), form));
    EXPECT_TRUE(std::regex_match(other.saveName, form));
    EXPECT_EQ(element.Name(), "Unnamed");
}

TEST(Element, CallbacksWaitForInitializationThenRunAtOnce) {
    Element element;
    std::vector<int> order;
    element.AfterInitialization([&] { order.push_back(1); });
    element.AfterInitialization([&] {
        order.push_back(2);
        element.AfterInitialization([&] { order.push_back(3); });  // already initialized: runs now
    });
    // An empty callback is accepted and dropped, as Initialize below runs without calling it.
    element.AfterInitialization(nullptr);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(element.IsInitialized());

    element.Initialize();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    element.Initialize();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "each waiting callback runs once";
    element.AfterInitialization([&] { order.push_back(4); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    // The copy keeps the guid but not the initialized flag, so it needs an Initialize of its own.
    const std::unique_ptr<Element> copy = canopy::Instantiate(element);
    EXPECT_EQ(copy->Guid(), element.Guid());
    EXPECT_FALSE(copy->IsInitialized()) << "a run-time copy starts uninitialized";
}

TEST(Store, LooksUpTheFirstMatchAndSkipsEmptyEntries) {
    Element a, b, c;
    a.SetName("coin");
    // Gives c the same guid as b, so the lookup has two candidates and must return the earlier
    // one.
    c.guid = b.guid;
    auto gone = std::make_unique<Element>();
    // The id is copied now because the element is gone by the time it is looked up.
    const std::string goneId = gone->Guid();
    PlainStore store;
    // The element about to be destroyed stands first and also has the default name, so a search
    // that did not skip dead references would stop there instead of at b.
    store.elements = {gone.get(), nullptr, &a, &b, &c};
    gone.reset();  // a destroyed asset leaves a dead reference in the list

    EXPECT_EQ(store.GetElementByGuid(b.Guid()), &b);
    EXPECT_EQ(store.GetElementByName("Unnamed"), &b) << "the first element never renamed";
    EXPECT_EQ(store.GetElementByName("coin"), &a);
    EXPECT_EQ(store.GetElementByName("COIN"), nullptr) << "names compare exactly";
    EXPECT_EQ(store.GetElementByGuid(goneId), nullptr);
    EXPECT_EQ(store.GetElementByGuid(""), nullptr);

    // Initialize also has to pass over the dead and the null entry to reach the three live
    // elements.
    store.Initialize();
    EXPECT_TRUE(a.IsInitialized() && b.IsInitialized() && c.IsInitialized());
}

TEST_F(StoreSaveableTest, WithoutAFileEveryElementStartsEmptyAndNothingIsWritten) {
    store.Initialize();
    EXPECT_EQ(first.received, (std::vector<bool>{false}));
    EXPECT_EQ(second.received, (std::vector<bool>{false}));
    EXPECT_TRUE(first.IsInitialized() && second.IsInitialized());
    // Store and element hold the same record object, not equal copies.
    EXPECT_EQ(first.GetStoreSave(), store.GetStoreSave());
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, StorePath() + ", file does not exist"));
}

TEST_F(StoreSaveableTest, SaveWritesOneEntryPerElementInListOrder) {
    store.Initialize();
    first.coins = 3;
    second.coins = 5;
    second.items = {"hat"};
    store.Save();
    // Each state is itself JSON stored as a string inside the outer JSON, which is why its quotes
    // are escaped.
    EXPECT_EQ(ReadText(StorePath()), R"({"datas":[{"guid":"g1","value":"{\"coins\":3,\"items\":[]}"},)"
                                     R"({"guid":"g2","value":"{\"coins\":5,\"items\":[\"hat\"]}"}]})");

    first.coins = 4;
    store.Save();
    ASSERT_EQ(store.GetStoreSave()->datas.size(), 2u);
    EXPECT_EQ(store.GetStoreSave()->GetData("g1"), R"({"coins":4,"items":[]})");

    // The next run reads the states back.
    RestartEngine();
    Wallet firstAgain{"g1"}, secondAgain{"g2"};
    WalletStore again;
    again.saveName = "wallets";
    // The list is reversed compared with the file, so the states can only come back right if they
    // are matched by guid and not by position.
    again.elements = {&secondAgain, &firstAgain};
    again.Initialize();
    EXPECT_EQ(firstAgain.received, (std::vector<bool>{true}));
    EXPECT_EQ(firstAgain.coins, 4);
    EXPECT_EQ(secondAgain.coins, 5);
    EXPECT_EQ(secondAgain.items, (std::vector<std::string>{"hat"}));
}

TEST_F(StoreSaveableTest, ElementsWithOneIdShareOneEntry) {
    Wallet twin{"g1", "twin"};
    store.elements.push_back(&twin);
    store.Initialize();
    first.coins = 1;
    twin.coins = 9;
    store.Save();
    // Three elements give two entries because first and twin share g1. Twin is later in the list,
    // so its 9 replaces the 1.
    ASSERT_EQ(store.GetStoreSave()->datas.size(), 2u);
    EXPECT_EQ(store.GetStoreSave()->GetData("g1"), R"({"coins":9,"items":[]})") << "the last one saved wins";

    store.Initialize();
    EXPECT_EQ(first.coins, 9);
    EXPECT_EQ(twin.coins, 9);
}

TEST_F(StoreSaveableTest, EntriesOfRemovedElementsStay) {
    store.Initialize();
    store.Save();
    store.elements = {&second};
    // Loading again with g1's element gone from the list must not drop its entry, and the Save
    // after it must write the entry back.
    store.Initialize();
    store.Save();
    EXPECT_EQ(store.GetStoreSave()->GetData("g1"), R"({"coins":0,"items":[]})");
}

TEST_F(StoreSaveableTest, ADamagedEntryIsReportedAndTheOthersStillStart) {
    Wallet deep{"g4", "deep"};
    store.elements.push_back(&deep);
    // Four kinds of entry: g1 holds JSON that is cut off, g2 lacks the items key, g3 has no value,
    // and g4 holds 100000 nested brackets, which must end in a reported error and not in exhausted
    // recursion.
    std::ofstream(StorePath()) << R"({"datas":[{"guid":"g1","value":"{\"coins\":"},)"
                                  R"({"guid":"g2","value":"{\"coins\":5}"},{"guid":"g3"},)"
                                  R"({"guid":"g4","value":")"
                               << std::string(100000, '[') << R"("}]})";
    store.Initialize();
    EXPECT_EQ(first.received, (std::vector<bool>{false}));
    EXPECT_TRUE(first.IsInitialized());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "element g1 (\"first\") in " + StorePath()));
    EXPECT_EQ(second.received, (std::vector<bool>{true}));
    // The items key is missing from g2's state, and the rest of it is still restored.
    EXPECT_EQ(second.coins, 5);
    EXPECT_EQ(store.GetStoreSave()->GetData("g3"), "") << "an entry without a value reads as empty";
    EXPECT_EQ(deep.received, (std::vector<bool>{false}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "element g4 (\"deep\")"));
}

TEST_F(StoreSaveableTest, AnUnreadableFileStartsEveryElementEmpty) {
    // The number used as a guid makes the whole file unreadable, so even the well-formed g1 entry
    // is not used. A damaged value inside an entry, by contrast, costs only that element.
    std::ofstream(StorePath()) << R"({"datas":[{"guid":"g1","value":"{}"},{"guid":7}]})";
    store.Initialize();
    EXPECT_TRUE(store.GetStoreSave()->datas.empty());
    EXPECT_EQ(first.received, (std::vector<bool>{false}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + StorePath()));
}

TEST_F(StoreSaveableTest, SavingBeforeInitializeIsAUsageError) {
    // The call throws before anything is written, so a store that was not loaded cannot replace an
    // existing file with empty states.
    EXPECT_THROW(store.Save(), std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST(StoreSave, SetDataAppendsOnceThenReplaces) {
    auto record = StoreSave::Create();
    EXPECT_EQ(record->GetData("a"), "");
    record->SetData("a", "1");
    record->SetData("b", "2");
    // Replacing keeps the entry's place, so "a" stays first and the order of the file does not
    // change from save to save.
    record->SetData("a", "3");
    ASSERT_EQ(record->datas.size(), 2u);
    EXPECT_EQ(record->datas[0].Guid(), "a");
    EXPECT_EQ(record->datas[0].Value(), "3");
    EXPECT_EQ(record->GetData("b"), "2");
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
