/*
 * Pins the exact texts written for doubles by NumberFormat and MoneyFormat. Rows for DecimalFormat
 * run through expectTable, while the MoneyFormat tables also carry a number of decimals. Rounding
 * is half-even on the exact binary value, so a decimal that looks like a tie often isn't one. The
 * two differ on zero: a DecimalFormat keeps the sign of a small negative value, and MoneyFormat's
 * plain, money and price drop it once the value rounds to nothing. The test main must have set a
 * German default locale, which one test asserts.
 */
#include "core/exceptions.h"
#include "core/money_format.h"
#include "core/number_format.h"

#include <QLocale>

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case
{
    double value;
    const char *expected;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Reads the expected text as UTF-8 because the infinity sign is not Latin-1. A failure names the
// pattern and the value in its shortest form, so a row can be found without its index.
void expectTable(const NumberFormat::DecimalFormat &format, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(format.format(c.value), QString::fromUtf8(c.expected))
            << format.pattern().toStdString() << " of " << NumberFormat::shortest(c.value).toStdString();
    }
}

} // namespace

TEST(NumberFormatShortest, WritesTheShortestRoundTripText)
{
    // Plain digits are used from 1e-6 up to but not including 1e21; 1e-7 and 1e21 are the first
    // values with an exponent. Whole numbers in plain digits keep ".0". The sum 0.1 + 0.2 needs 17
    // digits to read back as itself and not as 0.3. The last finite rows are the smallest and
    // largest positive doubles.
    const Case cases[] = {
        {2, "2.0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {52000, "52000.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {0.000001, "0.000001"},
        {0.0000012345, "0.0000012345"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-2.5e-10, "-2.5e-10"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {1.2345e22, "1.2345e+22"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberFormat::shortest(c.value), QString::fromLatin1(c.expected));
}

TEST(NumberFormatShortest, IgnoresTheDefaultLocale)
{
    // The test main sets German as default; a comma would break wire texts.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(NumberFormat::shortest(1234.5), QStringLiteral("1234.5"));
    // Here the comma separates thousands and the point decimals, the reverse of the German
    // default.
    EXPECT_EQ(NumberFormat::format2().format(1234.5), QStringLiteral("1,234.50"));
}

TEST(DecimalFormatPattern, ReadsDigitCountsAndGrouping)
{
    // The minimum counts are the 0 signs on each side of the point, the maximum also counts #
    // after it, and grouping is the number of places between the comma and the point, or 0 without
    // a comma. So "#,#0.#" gives 1, 0, 1 and 2.
    struct P
    {
        const char16_t *pattern;
        int minInt, minFrac, maxFrac, grouping;
    };
    const P cases[] = {
        {NumberFormat::kPattern2, 1, 2, 2, 3},
        {NumberFormat::kPattern4, 1, 4, 4, 3},
        {NumberFormat::kPattern4to10, 1, 4, 10, 3},
        {NumberFormat::kPattern4to9, 1, 4, 9, 3},
        {NumberFormat::kPlainPattern, 1, 0, 8, 0},
        {NumberFormat::kPlainPattern8, 1, 8, 8, 0},
        {NumberFormat::kAmountPattern, 0, 1, 8, 0},
        {u"#,#0.#", 1, 0, 1, 2},
    };
    for (const P &c : cases) {
        const NumberFormat::DecimalFormat f{QStringView(c.pattern)};
        EXPECT_EQ(f.minimumIntegerDigits(), c.minInt) << f.pattern().toStdString();
        EXPECT_EQ(f.minimumFractionDigits(), c.minFrac) << f.pattern().toStdString();
        EXPECT_EQ(f.maximumFractionDigits(), c.maxFrac) << f.pattern().toStdString();
        EXPECT_EQ(f.groupingSize(), c.grouping) << f.pattern().toStdString();
    }
}

TEST(DecimalFormatPattern, RejectsMalformedPatterns)
{
    // In order: a second point, an optional digit after a required one in the integer part, a
    // required digit after an optional one in the fraction, a comma in the fraction, and signs
    // around the digits, which this pattern reader does not take.
    for (const char16_t *bad : {u"#.#.#", u"0#.00", u"0.#0", u"#,##0.0,0", u"0.00%", u"$0"})
        EXPECT_THROW(NumberFormat::DecimalFormat{QStringView(bad)}, FormatException) << QString::fromUtf16(bad).toStdString();
}

TEST(DecimalFormat, TwoDecimalsGroupedRoundingHalfEvenOnTheExactValue)
{
    // Rounding can carry into a new group, as 999.999 becomes 1,000.00. A negative value that
    // rounds to zero keeps its sign here, -0.001 giving "-0.00".
    expectTable(NumberFormat::format2(), {
        {0, "0.00"},
        {1234.5, "1,234.50"},
        {12000, "12,000.00"},
        {999.999, "1,000.00"},
        {1234567.891, "1,234,567.89"},
        {-3.5, "-3.50"},
        {-1234.5, "-1,234.50"},
        {0.125, "0.12"},  // exact tie: to the even neighbour
        {0.375, "0.38"},  // exact tie: to the even neighbour
        {2.675, "2.67"},  // binary value 2.67499999...
        {1.005, "1.00"},  // binary value 1.00499999...
        {0.615, "0.61"},  // binary value 0.61499999...
        {-0.125, "-0.12"},
        {-0.001, "-0.00"},
        {25.340000000000003, "25.34"},
        {1e15, "1,000,000,000,000,000.00"},
        {kNaN, "NaN"},
        {kInf, "∞"},
        {-kInf, "-∞"},
    });
}

TEST(DecimalFormat, ZeroDecimalTiesGoToEven)
{
    const NumberFormat::DecimalFormat f(u"#,##0");
    // 2.5 lies exactly between 2 and 3 and goes to the even 2. The next double above it,
    // 2.5000000000000004, is no longer a tie and rounds up to 3.
    expectTable(f, {{2.5, "2"}, {3.5, "4"}, {0.5, "0"}, {1.5, "2"}, {2.5000000000000004, "3"}, {1234567, "1,234,567"}});
}

TEST(DecimalFormat, FourAndRangeFormats)
{
    expectTable(NumberFormat::format4(), {
        {1, "1.0000"},
        {-1, "-1.0000"},
        {0.01234, "0.0123"},
        {0.00005, "0.0001"},   // binary value just above the tie
        {0.00015, "0.0001"},   // binary value just below the tie
        {1234.56789, "1,234.5679"},
    });
    // Four decimals are required and six more optional. At ten places 0.123456789012 is
    // 0.1234567890, whose last zero is optional and dropped, while 1e-11 rounds to zero and keeps
    // its four required zeros.
    expectTable(NumberFormat::format4to10(), {
        {1, "1.0000"},
        {0.123456789012, "0.123456789"},  // a trailing zero is never written
        {0.12345678912, "0.1234567891"},
        {0.1234567, "0.1234567"},
        {12345.1, "12,345.1000"},
        {1e-11, "0.0000"},
    });
    expectTable(NumberFormat::format4to9(), {
        {0.123456789012, "0.123456789"},
        {0.12345, "0.12345"},
        {0.00000000049, "0.0000"},
        {0.0000000005, "0.000000001"},  // binary value just above the tie
    });
}

TEST(DecimalFormat, PlainFormatsHaveNoGrouping)
{
    // All decimals are optional, so a value that rounds to a whole number also loses its point:
    // 0.000000001 is zero at eight places and prints as "0".
    expectTable(NumberFormat::plainFormat(), {
        {5, "5"},
        {1234567.5, "1234567.5"},
        {0.5, "0.5"},
        {0.123456789, "0.12345679"},
        {0.000000001, "0"},
        {-2.25, "-2.25"},
    });
    // The same eight places, but required, so the zeros stay.
    expectTable(NumberFormat::plainFormat8(), {
        {5, "5.00000000"},
        {1234567.5, "1234567.50000000"},
        {0.123456789, "0.12345679"},
        {0, "0.00000000"},
    });
}

TEST(DecimalFormat, ConnectorAmountWritesNoIntegerDigitBelowOne)
{
    // No integer digit is required, so a zero before the point is left out, yet one decimal is,
    // which keeps zero from becoming an empty text: it is ".0". The integer part is judged after
    // rounding: 0.999999999 carries over to "1.0".
    expectTable(NumberFormat::amountFormat(), {
        {0.5, ".5"},
        {2, "2.0"},
        {0, ".0"},
        {1.123456789, "1.12345679"},
        {0.123456789, ".12345679"},
        {0.00000001, ".00000001"},
        {0.000000001, ".0"},
        {1234567.25, "1234567.25"},
        {100, "100.0"},
        {0.999999999, "1.0"},
    });
    EXPECT_EQ(NumberFormat::amount(0.5), QStringLiteral(".5"));
}

TEST(MoneyFormatPlain, WireAndInputTextNeverUsesAnExponent)
{
    struct Case
    {
        double value;
        // An upper limit and not a fixed count: 2500.0 at 2 decimals is "2500", while 52000.06 at
        // 1 is rounded to "52000.1".
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {0.0000001, 7, "0.0000001"},      // shortest would write "1e-7"
        {0.0000001, 10, "0.0000001"},     // trailing zeros dropped
        {0.00000001234, 12, "0.00000001234"},
        {1e21, 2, "1000000000000000000000"}, // shortest would write "1e+21"
        {2500.0, 2, "2500"},
        {52000.06, 1, "52000.1"},         // rounded to the pair's decimals
        {0.012, 8, "0.012"},
        {0.125, 2, "0.12"},               // half-even on the exact binary value
        {-0.001, 2, "0"},                 // never "-0"
        {-1.5, 2, "-1.5"},
        {7.0, 0, "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MoneyFormat::plain(c.value, c.decimals), QLatin1String(c.text)) << c.value << " at " << c.decimals;
}

TEST(MoneyFormatMoney, CurrencyDecimalsAndNoNegativeZero)
{
    struct Case
    {
        double value;
        // A fixed count here, unlike in plain: 625.0 at 2 decimals keeps both zeros. The sign is
        // settled after rounding, so -0.004 loses it and -0.006 becomes "-0.01".
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {625.0, 2, "625.00"},        // not "625.00000000"
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},         // a fee that rounds to nothing has no sign
        {-0.006, 2, "-0.01"},
        {94171.968, 2, "94,171.97"},
        {1234.5, 0, "1,234"},        // an exact tie goes to the even digit
        {0.65, 2, "0.65"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MoneyFormat::money(c.value, c.decimals), QLatin1String(c.text)) << c.value;
    // The two numbers are the fewest and the most decimals. 30000.5 is filled up to two,
    // 0.00001234 uses all eight, and -0.000000001 is zero at eight places, so it falls back to two
    // without a sign.
    EXPECT_EQ(MoneyFormat::price(30000.5, 2, 8), QStringLiteral("30,000.50"));
    EXPECT_EQ(MoneyFormat::price(0.00001234, 2, 8), QStringLiteral("0.00001234"));
    EXPECT_EQ(MoneyFormat::price(-0.000000001, 2, 8), QStringLiteral("0.00"));
}

TEST(MoneyFormatMoney, DecimalsOfACurrencyByAnyOfItsNames)
{
    // Codes match in lower case and with a leading Z as well. An empty code gets two decimals.
    const std::pair<const char *, int> cases[] = {
        {"EUR", 2}, {"ZEUR", 2}, {"eur", 2}, {"USD", 2}, {"ZUSD", 2}, {"USDT", 2}, {"GBP", 2},
        {"JPY", 0}, {"ZJPY", 0}, {"KRW", 0}, {"", 2},
    };
    for (const auto &[code, decimals] : cases)
        EXPECT_EQ(MoneyFormat::currencyDecimals(QString::fromLatin1(code)), decimals) << code;
}

TEST(MoneyFormatPlain, ShortestWrittenOutInFull)
{
    // No limit on decimals is passed, so 1.5e-10 is written with all eleven. Unlike plain, whole
    // numbers keep their ".0".
    const std::pair<double, const char *> cases[] = {
        {0.0000001, "0.0000001"}, {1.5e-10, "0.00000000015"}, {1e21, "1000000000000000000000.0"},
        {2.0, "2.0"}, {0.5, "0.5"}, {-0.000001234, "-0.000001234"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MoneyFormat::shortestPlain(value), QLatin1String(text)) << value;
}
