#include "core/json.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kDeep = 100'000;

// `levels` arrays, one inside the next, around core: [[[core]]].
std::string nestedArrays(std::size_t levels, const std::string &core = {})
{
    return std::string(levels, '[') + core + std::string(levels, ']');
}

// `levels` objects, one inside the next: {"a":{"a":{}}}.
std::string nestedObjects(std::size_t levels)
{
    std::string text;
    for (std::size_t i = 1; i < levels; ++i)
        text += R"({"a":)";
    text += "{}";
    return text + std::string(levels - 1, '}');
}

// Objects and arrays taking turns: {"a":[{"a":[...]}]}.
std::string alternating(std::size_t levels)
{
    std::string open;
    std::string close;
    for (std::size_t i = 0; i < levels; ++i) {
        const bool object = i % 2 == 0;
        open += object ? R"({"a":)" : "[";
        close.insert(0, object ? "}" : "]");
    }
    // The innermost level opened a value that still needs one.
    return open + "null" + close;
}

// How many arrays and objects lie one inside the other at the deepest point (recursive: only used on
// values within the limit).
std::size_t depthOf(const Json &value)
{
    if (!value.is_structured())
        return 0;
    std::size_t deepest = 0;
    for (const Json &child : value)
        deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

QString refusalOf(const std::string &text)
{
    try {
        JsonText::parse(QByteArray::fromStdString(text));
    } catch (const FormatException &e) {
        return e.message();
    }
    return QStringLiteral("(read without complaint)");
}

} // namespace

// ---- nesting depth ----

TEST(JsonTextDepth, NestingUpToTheLimitIsRead)
{
    const struct
    {
        const char *name;
        std::string text;
    } cases[] = {
        {"arrays", nestedArrays(JsonText::kMaxDepth)},
        {"objects", nestedObjects(JsonText::kMaxDepth)},
        {"objects and arrays", alternating(JsonText::kMaxDepth)},
        {"a member at the limit beside others",
         R"({"token":"t","deep":)" + nestedArrays(JsonText::kMaxDepth - 1, "1") + "}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json value = JsonText::parse(QByteArray::fromStdString(c.text));
        EXPECT_EQ(depthOf(value), JsonText::kMaxDepth);
        EXPECT_EQ(value.dump(), c.text);
    }
}

TEST(JsonTextDepth, DeeperNestingIsRefusedWhileReading)
{
    const QString expected = QStringLiteral("nested deeper than %1 levels").arg(JsonText::kMaxDepth);
    const struct
    {
        const char *name;
        std::string text;
    } cases[] = {
        {"arrays one past the limit", nestedArrays(JsonText::kMaxDepth + 1)},
        {"objects one past the limit", nestedObjects(JsonText::kMaxDepth + 1)},
        {"objects and arrays one past the limit", alternating(JsonText::kMaxDepth + 1)},
        {"a hundred thousand arrays", nestedArrays(kDeep)},
        {"a hundred thousand objects", nestedObjects(kDeep)},
        {"deep inside an otherwise fine answer", R"({"token":"t","deep":)" + nestedArrays(kDeep, "1") + "}"},
        // Refused on the way down, before the reader learns that the text never closes.
        {"a hundred thousand arrays never closed", std::string(kDeep, '[')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(refusalOf(c.text).contains(expected)) << refusalOf(c.text).toStdString();
    }
}

TEST(JsonTextDepth, OnlyNestingCountsNotBracketsOrBreadth)
{
    std::string siblings = "[";
    for (std::size_t i = 0; i < kDeep; ++i)
        siblings += i ? ",[{}]" : "[{}]";
    siblings += "]";
    const std::string inText = R"({"text":")" + nestedArrays(kDeep) + R"("})";

    const Json wide = JsonText::parse(QByteArray::fromStdString(siblings));
    EXPECT_EQ(wide.size(), kDeep);
    EXPECT_EQ(depthOf(wide), 3u);
    const Json text = JsonText::parse(QByteArray::fromStdString(inText));
    EXPECT_EQ(text.at("text").get<std::string>().size(), 2 * kDeep);
}

TEST(JsonText, MalformedTextIsRefusedWithTheReadersMessage)
{
    for (const char *text : {"", "{", R"({"a":1,})", "[1 2]", R"({"a":1} x)", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JsonText::parse(QByteArray(text)), FormatException);
    }
    EXPECT_TRUE(refusalOf("[1 2]").contains(QLatin1String("parse error"))) << refusalOf("[1 2]").toStdString();
}

TEST(JsonText, EveryInputFormReadsTheSameValue)
{
    const char *text = R"({"b":1,"a":[5,5.0,-3,18446744073709551615,"x"]})";
    const Json expected = JsonText::parse(QByteArray(text));
    EXPECT_EQ(JsonText::parse(QString::fromUtf8(text)), expected);
    EXPECT_EQ(JsonText::parse(text), expected);
    EXPECT_EQ(JsonText::parse(std::string(text)), expected);
    EXPECT_EQ(JsonText::dump(expected), QByteArray(text));
}
