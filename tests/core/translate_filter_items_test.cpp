// The sort labels of the Assets tab in both languages and for the connector's base currency.
#include "core/debug_log.h"
#include "fakes/fake_connector.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"

#include <gtest/gtest.h>

namespace {

// The filter items are one static list that translating changes, so it is reset after each test to
// keep the labels of one test out of the next.
class TranslateFilterItemsTest : public ::testing::Test
{
protected:
    void TearDown() override { FilterItem::resetFilterItems(); }

    // The symbol goes into the shared world and the currency name into the connector's own
    // setting, so the two can disagree. A further call overwrites the symbol in the world that
    // earlier connectors of the test were given as well.
    std::shared_ptr<FakeConnector> connector(const std::optional<QString> &currencyName, const QString &symbol)
    {
        world->symbol = symbol;
        auto c = std::make_shared<FakeConnector>(QStringLiteral("kraken"), User(), world);
        FiatCurrency currency;
        currency.name = currencyName;
        c->setSetting(ExchangeSetting(currency));
        return c;
    }

    static QStringList labels()
    {
        QStringList out;
        for (const auto &item : FilterItem::filterItems())
            out.append(item->name);
        return out;
    }
    static QStringList keys()
    {
        QStringList out;
        for (const auto &item : FilterItem::filterItems())
            out.append(item->key);
        return out;
    }

    std::shared_ptr<FakeConnectorWorld> world = std::make_shared<FakeConnectorWorld>();
};

TEST_F(TranslateFilterItemsTest, LabelsInBothLanguagesWithTwoBlanksAfterPnl)
{
    struct Case
    {
        const AppLocalizations *texts;
        QStringList expected;
    } cases[] = {
        {&AppLocalizations::english(),
         {"Total value", "Current PricePerUnit", "Purchase Date", "PNL Prozent(%)", "PNL  Euro (€)"}},
        {&AppLocalizations::german(),
         {"Gesamtwert Aktuell", "Stückpreis Aktuell", "Kaufdatum", "PNL Prozent(%)", "PNL  Euro (€)"}},
    };
    const auto euro = connector(QStringLiteral("Euro"), QStringLiteral("€"));
    for (const Case &c : cases) {
        // Created anew in each pass, so the log line found below must come from this translation
        // and not from the one before.
        DebugLog::Capture log;
        FilterItem::translateFilterItems(*c.texts, *euro);
        EXPECT_EQ(labels(), c.expected) << c.texts->localeName().toStdString();
        // Translating changes the labels but not the keys, which stay the same in both languages.
        EXPECT_EQ(keys(), QStringList({"gesamtwertAktuell", "stueckpreisAktuell", "kaufdatum", "pnl", "pnlEuro"}));
        EXPECT_TRUE(log.contains(QStringLiteral("Translated FilterItems")));
    }
}

TEST_F(TranslateFilterItemsTest, AnUnloadedSettingReadsEuroWithTheConnectorsSymbol)
{
    // Without a name the label falls back to Euro but still takes the symbol from the connector,
    // which gives the mixed "Euro ($)". Once the name is present, both parts agree.
    FilterItem::translateFilterItems(AppLocalizations::english(), *connector(std::nullopt, QStringLiteral("$")));
    EXPECT_EQ(FilterItem::filterItems().at(4)->name, QStringLiteral("PNL  Euro ($)"));
    FilterItem::translateFilterItems(AppLocalizations::german(), *connector(QStringLiteral("US Dollar"), QStringLiteral("$")));
    EXPECT_EQ(FilterItem::filterItems().at(4)->name, QStringLiteral("PNL  US Dollar ($)"));
}

TEST_F(TranslateFilterItemsTest, AListTakenEarlierKeepsItsItems)
{
    // Holds the items by pointer. Translating puts new items in the list instead of renaming the
    // old ones, so this copy keeps its German label, and the last check compares the pointers to
    // prove it.
    const auto earlier = FilterItem::filterItems();
    FilterItem::translateFilterItems(AppLocalizations::english(), *connector(QStringLiteral("Euro"), QStringLiteral("€")));
    EXPECT_EQ(earlier.at(0)->name, QStringLiteral("Gesamtwert Aktuell"));
    EXPECT_NE(FilterItem::filterItems().at(0), earlier.at(0));
}

} // namespace
