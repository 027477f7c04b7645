#include "core/ordered_object.h"

#include "core/json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// A key that counts how often the container looks at it: every comparison and every reading of its text.
struct CountedKey
{
    std::string text;
    static inline std::size_t looks = 0;

    operator std::string_view() const
    {
        ++looks;
        return text;
    }
    friend bool operator==(const CountedKey &a, const CountedKey &b)
    {
        ++looks;
        return a.text == b.text;
    }
};

// A value that counts its copies.
struct CountedValue
{
    static inline std::size_t copies = 0;
    int number = 0;

    CountedValue() = default;
    explicit CountedValue(int n) : number(n) {}
    CountedValue(const CountedValue &other) : number(other.number) { ++copies; }
    CountedValue(CountedValue &&) noexcept = default;
    CountedValue &operator=(const CountedValue &other)
    {
        number = other.number;
        ++copies;
        return *this;
    }
    CountedValue &operator=(CountedValue &&) noexcept = default;
};

CountedKey keyOf(int i)
{
    return CountedKey{"member" + std::to_string(i)};
}

// Builds and edits one object through the library's interface and writes down everything observable:
// the text, which members are found, and how equality and ordering come out. Run once with the
// application's Json and once with the library's own order-keeping type, the two records must agree.
template<typename J>
std::string editAndRecord(int members)
{
    J j = J::object();
    for (int i = 0; i < members; ++i)
        j["k" + std::to_string(i)] = i % 3 == 0 ? J(i) : J(i + 0.5);
    j["k1"] = "changed";         // an existing member keeps its place
    j.emplace("k2", "ignored");  // emplace keeps the first value
    j.emplace("added", 10.0);
    j.erase("k0");
    j.erase("k" + std::to_string(members / 2 + 1)); // may be absent
    j.erase(j.find("added"));
    j["k0"] = nullptr;           // back, now at the end
    J other = J::object();
    other["k3"] = true;
    other["fresh"] = J::array({1, 2.5, "x"});
    j.update(other);
    j.push_back({"pushed", "p"});
    j.insert(other.begin(), other.end()); // members already present stay as they are

    std::string record = j.dump() + '\n';
    for (int i = -1; i <= members; ++i) {
        const std::string key = "k" + std::to_string(i);
        record += j.contains(key) ? '1' : '0';
        record += j.count(key.c_str()) ? '1' : '0';
        record += j.find(std::string_view(key)) != j.end() ? '1' : '0';
    }
    record += '\n' + j.at("fresh").dump() + j.value("k1", J()).dump() + j["k3"].dump();

    const J copy = j;
    J reordered = J::object();
    for (auto it = j.rbegin(); it != j.rend(); ++it)
        reordered[it.key()] = it.value();
    record += copy == j ? " copy-equal" : " copy-differs";
    record += reordered == j ? " reorder-equal" : " reorder-differs";
    record += reordered < j ? " less" : " not-less";
    for (auto &[key, value] : j.items())
        value = key; // values are writable in place
    record += '\n' + j.dump();
    return record;
}

// Texts whose reading must come out exactly as the library's own order-keeping type reads them.
std::string wideWithRepeats(int members)
{
    std::string text = "{";
    for (int i = 0; i < members; ++i)
        text += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ',';
    // Repeated names: the member stays where it first appeared and takes the later value.
    for (int i = 0; i < members; i += 7)
        text += "\"m" + std::to_string(i) + "\":\"again\",";
    text += R"("last":1.0})";
    return text;
}

} // namespace

TEST(OrderedObject, WideObjectsAreBuiltAndSearchedWithoutScanningEveryKey)
{
    constexpr int kMembers = 5000;
    OrderedObject<CountedKey, int> object;
    CountedKey::looks = 0;
    for (int i = 0; i < kMembers; ++i)
        object[keyOf(i)] = i;
    for (int i = 0; i < kMembers; ++i) {
        const auto found = object.find(keyOf(i));
        ASSERT_NE(found, object.end());
        EXPECT_EQ(found->second, i);
    }
    EXPECT_EQ(object.find(keyOf(kMembers)), object.end());
    // A scan per member would look at about kMembers * kMembers keys.
    EXPECT_LT(CountedKey::looks, std::size_t(10 * kMembers));

    int expected = 0;
    for (const auto &[key, value] : object) {
        EXPECT_EQ(key.text, keyOf(expected).text);
        EXPECT_EQ(value, expected++);
    }
}

TEST(OrderedObject, GrowingMovesTheValuesInsteadOfCopyingThem)
{
    // Json values take the same path: a nested object or list is not copied when its parent grows.
    static_assert(std::is_nothrow_move_assignable_v<Json> && std::is_default_constructible_v<Json>);
    OrderedObject<std::string, CountedValue> object;
    CountedValue::copies = 0;
    for (int i = 0; i < 1000; ++i)
        object.emplace("m" + std::to_string(i), CountedValue(i));
    object.reserve(5000);
    object.erase("m0");
    EXPECT_EQ(CountedValue::copies, 0u);
    EXPECT_EQ(object.size(), 999u);
    EXPECT_EQ(object.at("m999").number, 999);
    EXPECT_EQ(object.begin()->second.number, 1);
}

TEST(OrderedObject, AMemberMovedIntoANewOneSurvivesTheObjectGrowing)
{
    for (int members = 1; members <= 70; ++members) {
        SCOPED_TRACE(members);
        Json ours = Json::object();
        nlohmann::ordered_json theirs = nlohmann::ordered_json::object();
        for (int i = 0; i < members; ++i) {
            ours["k" + std::to_string(i)] = Json::array({i, "x"});
            theirs["k" + std::to_string(i)] = nlohmann::ordered_json::array({i, "x"});
        }
        ours.emplace("moved", std::move(ours["k0"]));
        theirs.emplace("moved", std::move(theirs["k0"]));
        EXPECT_EQ(ours.dump(), theirs.dump());
    }
}

TEST(OrderedObject, EditingBehavesAsTheLibrarysOrderKeepingObject)
{
    // Small objects, objects around the size where lookup changes strategy, and wide ones.
    for (int members : {1, 4, 20, 40, 70, 3000}) {
        SCOPED_TRACE(members);
        EXPECT_EQ(editAndRecord<Json>(members), editAndRecord<nlohmann::ordered_json>(members));
    }
}

TEST(OrderedObject, ReadingAndWritingBehaveAsTheLibrarysOrderKeepingObject)
{
    const std::string texts[] = {
        R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
        R"({"a":1,"b":2,"a":3})",
        R"({"n":5,"r":5.0,"ten":10.0,"e":1e3,"neg":-0.0,"big":18446744073709551615,"small":-9223372036854775808})",
        R"([{"x":1,"x":{"y":1}},{"x":[1],"x":2}])",
        wideWithRepeats(40),
        wideWithRepeats(5000),
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const Json ours = JsonText::parse(QByteArray::fromStdString(text));
        const auto theirs = nlohmann::ordered_json::parse(text);
        EXPECT_EQ(ours.dump(), theirs.dump());
        EXPECT_EQ(ours.dump(2), theirs.dump(2));
        if (ours.is_object()) {
            for (const auto &[key, value] : theirs.items())
                EXPECT_EQ(ours.at(key).dump(), value.dump()) << key;
        }
    }
    EXPECT_EQ(JsonText::parse(QByteArray(R"({"a":1,"b":2,"a":3})")).dump(), R"({"a":3,"b":2})");
}

namespace {

// 32 bits of a hash anyone can compute in advance: the library's own, without a key.
std::uint32_t unkeyedHash(std::string_view key)
{
    const std::size_t h = std::hash<std::string_view>{}(key);
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

} // namespace

TEST(OrderedObject, NamesPickedToCollideUnderAKnownHashSpreadOverTheIndex)
{
    // Names an attacker finds offline: every one lands on the same slot of an index of up to 4096
    // slots under the unkeyed hash, so each insert and lookup would walk all the earlier ones.
    constexpr std::uint32_t kMask = 0xfff;
    constexpr int kNames = 256;
    std::vector<std::string> names;
    const std::uint32_t target = unkeyedHash("n0") & kMask;
    for (int i = 0; int(names.size()) < kNames; ++i) {
        std::string name = "n" + std::to_string(i);
        if ((unkeyedHash(name) & kMask) == target)
            names.push_back(std::move(name));
    }

    // Under the index's keyed hash they scatter as any names would (256 random picks of 4096 slots
    // hit about 248 different ones).
    std::set<std::uint32_t> buckets;
    for (const std::string &name : names)
        buckets.insert(ObjectIndexHash::of(name) & kMask);
    EXPECT_GT(buckets.size(), std::size_t(200));

    // The seed stays put for the whole process: an index built now is searched with the same hash.
    const std::uint64_t seed = ObjectIndexHash::seed();
    EXPECT_NE(seed, 0u);
    EXPECT_EQ(ObjectIndexHash::seed(), seed);
    EXPECT_EQ(ObjectIndexHash::of(names.front()), ObjectIndexHash::of(std::string(names.front())));

    // And an object of those names still finds every one of them.
    Json object = Json::object();
    for (std::size_t i = 0; i < names.size(); ++i)
        object[names[i]] = i;
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(object.at(names[i]), i);
}
