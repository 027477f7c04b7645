#include "core/number_format.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberFormat, ShortestWritesDoublesAsTheirShortestText)
{
    struct Case
    {
        double value;
        const char *text;
    } cases[] = {
        {2.0, "2.0"},          {0.0, "0.0"},          {-0.0, "-0.0"},       {0.5, "0.5"},
        {0.0001, "0.0001"},    {1e-6, "0.000001"},    {1e-7, "1e-7"},       {1.5e-7, "1.5e-7"},
        {500000.0, "500000.0"}, {2.5e12, "2500000000000.0"}, {1e21, "1e+21"}, {1.234e22, "1.234e+22"},
        {123.456, "123.456"},  {-1.24, "-1.24"},      {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormat::shortest(c.value), QString::fromLatin1(c.text)) << c.text;
}
