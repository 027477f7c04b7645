// OHLCData and PriceChangeEvent.
#include "model/ohlc_data.h"
#include "model/price_change_event.h"

#include <gtest/gtest.h>

TEST(OHLCData, PrintedFormInLocalTime)
{
    // A QDateTime built without a zone is local time. The numbers follow the order open, close,
    // low, high, so 2.5 is the close.
    const OHLCData candle{QDateTime(QDate(2024, 1, 15), QTime(13, 45)), 1.0, 2.5, 0.5, 3.0};
    EXPECT_EQ(candle.toString(), QStringLiteral("OHLCData{x: 2024-01-15 13:45:00.000, open: 1.0, close: 2.5, low: 0.5, high: 3.0}"));
    const QDateTime utc(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    const OHLCData fromUtc{utc, 1, 1, 1, 1};
    // The expected start is computed with the zone of the machine, so the test holds wherever it
    // runs.
    EXPECT_TRUE(fromUtc.toString().startsWith(QStringLiteral("OHLCData{x: ")
                                               + utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz,"))));
}

TEST(PriceChangeEvent, SpreadIsDerived)
{
    // The spread has no sign: 100.0 - 101.5 is -1.5 and must come out as 1.5. These values are
    // exact in binary, so comparing doubles for equality works.
    struct Case
    {
        double ask, bid, spread;
    } cases[] = {{101.5, 100.0, 1.5}, {100.0, 101.5, 1.5}, {100.0, 100.0, 0.0}, {0.0, 0.0, 0.0}};
    for (const auto &c : cases) {
        const PriceChangeEvent e(c.ask, c.bid, -0.25);
        EXPECT_EQ(e.spread(), c.spread) << c.ask << "/" << c.bid;
        EXPECT_EQ(e.ask(), c.ask);
        EXPECT_EQ(e.bid(), c.bid);
        EXPECT_EQ(e.change(), -0.25);
    }
    EXPECT_EQ(PriceChangeEvent(2.0, 1.0, 0.5).toString(),
              QStringLiteral("PriceChangeEvent{ask: 2.0, bid: 1.0, spread: 1.0, change: 0.5}"));
}
