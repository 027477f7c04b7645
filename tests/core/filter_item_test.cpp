#include "model/filter_item.h"

#include <gtest/gtest.h>

namespace {
struct ResetFilterItems : ::testing::Test
{
    void SetUp() override { FilterItem::resetFilterItems(); }
    void TearDown() override { FilterItem::resetFilterItems(); }
};
} // namespace

TEST_F(ResetFilterItems, FiveKeysInOrder)
{
    const auto items = FilterItem::filterItems();
    const QStringList keys = {QStringLiteral("gesamtwertAktuell"), QStringLiteral("stueckpreisAktuell"),
                              QStringLiteral("kaufdatum"), QStringLiteral("pnl"), QStringLiteral("pnlEuro")};
    ASSERT_EQ(items.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->key, keys[i]);
    EXPECT_EQ(items[1]->name, QStringLiteral("Stückpreis Aktuell"));
    EXPECT_EQ(items[3]->name, QStringLiteral("PNL Prozent(%)"));
}

TEST_F(ResetFilterItems, LookupAndFallback)
{
    EXPECT_EQ(getFilterItem(QStringLiteral("pnlEuro"))->name, QStringLiteral("PNL Euro(€)"));
    EXPECT_EQ(getFilterItem(QStringLiteral("kaufdatum")), FilterItem::filterItems()[2]); // the same object
    for (const QString &key : {QString(), QStringLiteral("nothing"), QStringLiteral("PNL")})
        EXPECT_EQ(getFilterItem(key)->key, QStringLiteral("gesamtwertAktuell")) << key.toStdString();
}

TEST_F(ResetFilterItems, ReplacedAsAWholeEarlierTakersKeepTheirItems)
{
    const auto before = FilterItem::filterItems();
    QList<FilterItemPtr> translated;
    for (const auto &item : before)
        translated.append(std::make_shared<const FilterItem>(item->name + QStringLiteral(" (en)"), item->key));
    FilterItem::setFilterItems(translated);
    EXPECT_EQ(getFilterItem(QStringLiteral("pnl"))->name, QStringLiteral("PNL Prozent(%) (en)"));
    EXPECT_EQ(before[3]->name, QStringLiteral("PNL Prozent(%)"));
    EXPECT_NE(getFilterItem(QStringLiteral("pnl")), before[3]);
}

TEST_F(ResetFilterItems, ToJsonKeepsNameThenKey)
{
    EXPECT_EQ(getFilterItem(QStringLiteral("pnlEuro"))->toJson().dump(), R"x({"name":"PNL Euro(€)","key":"pnlEuro"})x");
}
