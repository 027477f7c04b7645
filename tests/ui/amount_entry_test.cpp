#include "trading_fixture.h"

#include "ui/trading/amount_entry.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/trading/percentage_button_group.h"
#include "ui/widgets/styled_text_field.h"
#include "ui/funds/withdraw_currency_amount_button_group.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>

#include <gtest/gtest.h>

namespace {

struct FilterCase
{
    QString oldText;
    QString typed;
    QString shown;
    int cursor; // -1: the typed value's cursor
};

TEST(DecimalTextInputFormatter, TwoDecimalsTable)
{
    const DecimalTextInputFormatter filter(2);
    const QList<FilterCase> cases = {
        {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("1.5"), -1},
        {QStringLiteral("1.23"), QStringLiteral("1.234"), QStringLiteral("1.23"), 4},
        {QStringLiteral("1.2"), QStringLiteral("1.2.3"), QStringLiteral("1.2"), 3},
        {QString(), QStringLiteral("-1"), QString(), 0},
        {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("1"), 1},
        {QStringLiteral("1"), QStringLiteral("1a"), QStringLiteral("1"), 1},
        {QString(), QStringLiteral("."), QStringLiteral("0."), 2},
        {QString(), QStringLiteral("0"), QStringLiteral("0."), 2},
        {QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("50"), -1},
        {QStringLiteral("1.5"), QStringLiteral("1.50"), QStringLiteral("1.50"), -1},
        {QStringLiteral("1"), QStringLiteral("1 "), QStringLiteral("1"), 1},
    };
    for (const auto &c : cases) {
        const TextEditValue typed{c.typed, static_cast<int>(c.typed.size())};
        const TextEditValue result = filter.formatEditUpdate({c.oldText, static_cast<int>(c.oldText.size())}, typed);
        EXPECT_EQ(result.text, c.shown) << c.oldText.toStdString() << " -> " << c.typed.toStdString();
        EXPECT_EQ(result.cursor, c.cursor < 0 ? typed.cursor : c.cursor) << c.typed.toStdString();
    }
}

TEST(DecimalTextInputFormatter, WithoutDecimalsOnlyTheMinusIsRefused)
{
    const DecimalTextInputFormatter none(std::nullopt);
    EXPECT_EQ(none.formatEditUpdate({QStringLiteral("1"), 1}, {QStringLiteral("1a,b"), 4}).text, QStringLiteral("1a,b"));
    EXPECT_EQ(none.formatEditUpdate({QStringLiteral("1"), 1}, {QStringLiteral("-1"), 1}).text, QStringLiteral("1"));
    EXPECT_EQ(none.formatEditUpdate({QStringLiteral("1"), 1}, {QStringLiteral("1-"), 2}).text, QStringLiteral("1"));
}

TEST(DecimalInputFilter, TypedKeysAreFilteredBeforeAnyoneSeesThem)
{
    QLineEdit edit;
    new DecimalInputFilter(&edit, DecimalTextInputFormatter(2));
    QStringList seen;
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString &t) { seen << t; });
    QTest::keyClicks(&edit, QStringLiteral("-1,5x79"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.57"));
    for (const QString &t : seen)
        EXPECT_FALSE(t.contains(QLatin1Char('-')) || t.contains(QLatin1Char('x')) || t.contains(QLatin1Char(',')))
            << t.toStdString();
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("0."));
    EXPECT_EQ(edit.cursorPosition(), 2);
}

struct ConversionCase
{
    const char *name;
    QString text;
    bool inBase;
    int decimals;
    double price;
    bool kraken;
    double anzahl;
    double total;
};

TEST(AmountEntry, ConversionTable)
{
    const QList<ConversionCase> cases = {
        {"fiat floored to the lot", QStringLiteral("100"), false, 4, 30000, false, 0.0033, 99.0},
        {"fiat on Kraken keeps eight decimals", QStringLiteral("100"), false, 4, 30000, true, 0.00333333, 99.9999},
        {"asset entry is taken as typed", QStringLiteral("100"), true, 4, 30000, false, 100, 3000000},
        {"empty text", QString(), false, 4, 30000, false, 0, 0},
        {"unreadable text", QStringLiteral("1a"), true, 0, 30000, false, 0, 0},
        {"fiat at price 0", QStringLiteral("100"), false, 4, 0, false, 0, 0},
        {"negative asset amount", QStringLiteral("-5"), true, 4, 30000, false, 0, 0},
        {"negative fiat amount", QStringLiteral("-5"), false, 4, 30000, true, 0, 0},
        {"overflowing amount", QStringLiteral("1e400"), true, 4, 30000, false, 0, 0},
        {"zero decimals floor to whole units", QStringLiteral("2.9"), true, 0, 10, false, 2, 20},
    };
    for (const auto &c : cases) {
        AmountEntry::Names names{QStringLiteral("XBT"), QStringLiteral("EUR"), c.decimals, true};
        const CryptoAmountObject r = AmountEntry::compute(c.text, c.inBase, names, c.price, c.kraken);
        EXPECT_NEAR(r.anzahlBase, c.anzahl, 1e-12) << c.name;
        EXPECT_NEAR(r.totalCost, c.total, 1e-9) << c.name;
        EXPECT_GE(r.anzahlBase, 0.0) << c.name;
        EXPECT_EQ(r.isBaseInput, c.inBase) << c.name;
    }
}

TEST(AmountEntry, NamesComeFromThePositionThenTheTickerThenTheConnector)
{
    TickerInfo ticker = TickerInfo::empty();
    ticker.tradingPair.base = QStringLiteral("XBT");
    ticker.tradingPair.wsname = QStringLiteral("XBT/EUR");
    ticker.tradingPair.lot_decimals = 8;
    AmountEntry::Names names = AmountEntry::namesFor(std::nullopt, ticker, QStringLiteral("ZEUR"));
    EXPECT_EQ(names.base, QStringLiteral("XBT"));
    EXPECT_EQ(names.quote, QStringLiteral("EUR"));
    EXPECT_EQ(names.decimals, 8);

    ticker.tradingPair.lot_decimals.reset();
    EXPECT_EQ(AmountEntry::namesFor(std::nullopt, ticker, QStringLiteral("ZEUR")).decimals, 2);

    names = AmountEntry::namesFor(std::nullopt, std::nullopt, QStringLiteral("ZEUR"));
    EXPECT_EQ(names.quote, QStringLiteral("ZEUR"));
    EXPECT_EQ(names.decimals, 3);
    EXPECT_EQ(AmountEntry::baseDecimals(names), 6);
}

class AnzahlTextFieldTest : public TradingFixture
{
protected:
    AnzahlTextField *open(const QString &exchange, int lotDecimals, double price)
    {
        TickerInfo ticker = TickerInfo::empty();
        ticker.tradingPair.base = QStringLiteral("XBT");
        ticker.tradingPair.wsname = QStringLiteral("XBT/EUR");
        ticker.tradingPair.lot_decimals = lotDecimals;
        AnzahlTextField::Params p;
        p.mainState = stateOn(exchange);
        p.tickerInfo = ticker;
        p.price = price;
        p.onChange = [this](const CryptoAmountObject &o) { reports.append(o); };
        p.onTyping = [this](const QString &t) { typed.append(t); };
        field = std::make_unique<AnzahlTextField>(p);
        field->show();
        settle();
        return field.get();
    }
    std::unique_ptr<AnzahlTextField> field;
    QList<CryptoAmountObject> reports;
    QStringList typed;
};

TEST_F(AnzahlTextFieldTest, OpensInFiatAndReportsOnceAfterTheFirstFrame)
{
    open(QStringLiteral("coinbase"), 4, 30000);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].isBaseInput);
    EXPECT_EQ(reports[0].anzahlBase, 0.0);
    EXPECT_EQ(reports[0].totalCost, 0.0);
    EXPECT_TRUE(field->switchButton()->text().startsWith(QStringLiteral("EUR")));
}

TEST_F(AnzahlTextFieldTest, TypedFiatIsConvertedAndTheSwitchRereadsTheSameDigits)
{
    open(QStringLiteral("coinbase"), 4, 30000);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("100"));
    EXPECT_NEAR(reports.last().anzahlBase, 0.0033, 1e-12);
    EXPECT_NEAR(reports.last().totalCost, 99.0, 1e-9);
    EXPECT_EQ(typed.last(), QStringLiteral("100"));

    QTest::mouseClick(field->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(reports.last().isBaseInput);
    EXPECT_EQ(reports.last().anzahlBase, 100.0);
    EXPECT_EQ(reports.last().totalCost, 3000000.0);
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("100"));
    EXPECT_TRUE(field->switchButton()->text().startsWith(QStringLiteral("XBT")));
}

TEST_F(AnzahlTextFieldTest, MinusIsRefusedAlsoWhereThePairGivesNoFilter)
{
    open(QStringLiteral("kraken"), 0, 30000);
    QTest::mouseClick(field->switchButton(), Qt::LeftButton); // to the asset: lot decimals 0, no filter
    ASSERT_EQ(field->quantityDecimals(), 0);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("-3"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(reports.last().anzahlBase, 3.0);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("3x"));
    EXPECT_EQ(reports.last().anzahlBase, 0.0);
}

TEST_F(AnzahlTextFieldTest, TextSetByTheOwnerIsReportedButNotAsTyping)
{
    open(QStringLiteral("kraken"), 4, 30000);
    field->lineEdit()->setText(QStringLiteral("300"));
    EXPECT_NEAR(reports.last().anzahlBase, 0.01, 1e-12);
    EXPECT_TRUE(typed.isEmpty());
    // A new price waits for the next edit.
    field->update(60000, QString());
    EXPECT_NEAR(reports.last().anzahlBase, 0.01, 1e-12);
    field->lineEdit()->setText(QStringLiteral("600"));
    EXPECT_NEAR(reports.last().anzahlBase, 0.01, 1e-12);
    EXPECT_NEAR(reports.last().totalCost, 600.0, 1e-9);
}

TEST(PercentageButtonGroup, ReportsThePercentageAndClearsOnANewEditCounter)
{
    QList<double> chosen;
    PercentageButtonGroup group([&](double p) { chosen << p; }, 0);
    QTest::mouseClick(group.button(3), Qt::LeftButton);
    QTest::mouseClick(group.button(3), Qt::LeftButton);
    EXPECT_EQ(chosen, (QList<double>{100.0, 100.0}));
    EXPECT_EQ(group.selected(), 3);
    group.update(0);
    EXPECT_EQ(group.selected(), 3);
    group.update(1);
    EXPECT_EQ(group.selected(), -1);
    QTest::mouseClick(group.button(0), Qt::LeftButton);
    EXPECT_EQ(chosen.last(), 25.0);
    EXPECT_EQ(group.button(0)->objectName(), QStringLiteral("buttonAnzahl25Percent"));
}

TEST(WithdrawCurrencyAmountButtonGroup, DenominationsTable)
{
    const QList<int> small{10, 20, 30, 50, 70, 90};
    const QList<int> middle{50, 100, 200, 300, 400, 450};
    const QList<int> large{100, 300, 400, 1000, 1500, 1900};
    const QList<QPair<double, QList<int>>> cases = {
        {0, small}, {99.99, small}, {-5, small}, {100, middle}, {499.99, middle}, {500, large},
        {1e9, large}, {std::numeric_limits<double>::quiet_NaN(), large},
    };
    for (const auto &[balance, amounts] : cases)
        EXPECT_EQ(WithdrawCurrencyAmountButtonGroup::denominations(balance), amounts) << balance;
}

TEST(WithdrawCurrencyAmountButtonGroup, KeepsItsAmountsAndReportsTheTappedOne)
{
    QList<double> chosen;
    WithdrawCurrencyAmountButtonGroup group([&](double a) { chosen << a; }, 100);
    ASSERT_EQ(group.buttons().size(), 6);
    EXPECT_EQ(group.buttons()[0]->text(), QStringLiteral("€50"));
    QTest::mouseClick(group.buttons()[0], Qt::LeftButton);
    EXPECT_EQ(chosen, QList<double>{50.0});
}

TEST(StyledTextField, ClearButtonOnlyWithTextAndClearingIsNoChange)
{
    int cleared = 0;
    QStringList changed;
    StyledTextField field([&] { ++cleared; }, [&](const QString &t) { changed << t; });
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("Suchen..."));
    QTest::keyClicks(field.lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
    EXPECT_TRUE(field.clearButton()->isVisible());
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(field.lineEdit()->text().isEmpty());
    EXPECT_FALSE(field.clearButton()->isVisible());
}

} // namespace
