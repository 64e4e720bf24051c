#include "flow/base/DataValueSavable.h"

#include "platform/device/Prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace data_value_savable_test {

using platform::Prefs;

/// An in-memory store of its own for each test.
class DataValueSavableTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::SetCurrent(&prefs); }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    Prefs prefs;
};

TEST_F(DataValueSavableTest, EachFormReadsItsPrefixedKeyWithZeroWhenAbsent) {
    IntDataValueSavable money("MoneyDataKey");
    FloatDataValueSavable speed("Speed");
    StringDataValueSavable name("Name");
    EXPECT_EQ(money.PrefsKey(), "DataValue MoneyDataKey");
    EXPECT_EQ(money.SaveKey(), "MoneyDataKey");
    EXPECT_EQ(money.Value(), 0);
    EXPECT_EQ(speed.Value(), 0.0f);
    EXPECT_EQ(name.Value(), "");

    // Near misses of the key must not be read.
    prefs.SetInt("MoneyDataKey", 1);
    prefs.SetInt("DataValueMoneyDataKey", 2);
    prefs.SetInt("DataValue  MoneyDataKey", 3);
    prefs.SetInt("DataValue MoneyDataKey", 40);
    prefs.SetFloat("DataValue Speed", 2.5f);
    prefs.SetString("DataValue Name", "Bob");
    EXPECT_EQ(IntDataValueSavable("MoneyDataKey").Value(), 40);
    EXPECT_EQ(FloatDataValueSavable("Speed").Value(), 2.5f);
    EXPECT_EQ(StringDataValueSavable("Name").Value(), "Bob");

    IntDataValueSavable objectLevel("Object_17");
    FloatDataValueSavable f("F");
    StringDataValueSavable s("S");
    objectLevel.SetValue(1);
    f.SetValue(0.75f);
    s.SetValue("text");
    objectLevel.Save();
    f.Save();
    s.Save();
    EXPECT_EQ(prefs.GetInt("DataValue Object_17", -1), 1);
    EXPECT_EQ(prefs.GetFloat("DataValue F", -1.0f), 0.75f);
    EXPECT_EQ(prefs.GetString("DataValue S", "none"), "text");
}

TEST_F(DataValueSavableTest, LoadsOnFirstReadAndOnlyOnce) {
    IntDataValueSavable value("k");
    prefs.SetInt("DataValue k", 5);  // after construction: only a lazy load sees it
    EXPECT_EQ(value.Value(), 5);
    prefs.SetInt("DataValue k", 6);
    EXPECT_EQ(value.Value(), 5);
    EXPECT_EQ(IntDataValueSavable("k").Value(), 6);
}

TEST_F(DataValueSavableTest, WritesStayInMemoryUntilSave) {
    prefs.SetInt("DataValue MoneyDataKey", 10);
    IntDataValueSavable money("MoneyDataKey");
    std::vector<int> announced;
    money.OnChangeValue.Subscribe([&](int v) { announced.push_back(v); });

    // Read-then-write loads first, then announces the sum.
    money.SetValue(money.Value() + 5);
    EXPECT_EQ(announced, std::vector<int>{15});
    EXPECT_EQ(prefs.GetInt("DataValue MoneyDataKey"), 10);
    money.Save();
    EXPECT_EQ(prefs.GetInt("DataValue MoneyDataKey"), 15);

    // Same value twice: announced twice.
    money.SetValue(15);
    money.SetValue(15);
    EXPECT_EQ(announced, (std::vector<int>{15, 15, 15}));
}

TEST_F(DataValueSavableTest, WriteOnAFreshValueDoesNotLoad) {
    prefs.SetInt("DataValue Object_3", 9);
    // Write-then-save stores the written value without reading the old one.
    IntDataValueSavable level("Object_3");
    level.SetValue(1);
    level.Save();
    EXPECT_EQ(prefs.GetInt("DataValue Object_3"), 1);

    // A write does not mark the value loaded, so the next read still loads from the store.
    prefs.SetInt("DataValue Object_3", 7);
    IntDataValueSavable unsaved("Object_3");
    unsaved.SetValue(2);
    EXPECT_EQ(unsaved.Value(), 7);
}

}  // namespace data_value_savable_test
