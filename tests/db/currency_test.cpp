#include "db/currency.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Currency units(std::int64_t u) { return Currency::fromUnits(u); }

TEST(CurrencyParse, OperatorInput)
{
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> units;
    };
    const Case cases[] = {
        {u"0", 0},
        {u"12", 120000},
        {u" 12 ", 120000},
        {u"1,234.5", 12345000},
        {u"1,234,567.89", 12345678900},
        {u"-0.5", -5000},
        {u"+3", 30000},
        {u".5", 5000},
        {u"5.", 50000},
        {u"0.00005", 1},        // fifth decimal rounds half away from zero
        {u"-0.00005", -1},
        {u"0.00004", 0},
        {u"1.23456", 12346},
        {u"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u".", std::nullopt},
        {u"abc", std::nullopt},
        {u"12a", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"1,234.5,6", std::nullopt},
        {u"- 5", std::nullopt},
        {u"922337203685477.5808", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const auto got = Currency::parse(text);
        ASSERT_EQ(got.has_value(), c.units.has_value());
        if (got) {
            EXPECT_EQ(got->units(), *c.units);
        }
    }
}

TEST(CurrencyArithmetic, ExactToTheCent)
{
    // 0.1 + 0.2 is exactly 0.3, unlike a double.
    EXPECT_EQ(*Currency::parse(u"0.1") + *Currency::parse(u"0.2"), *Currency::parse(u"0.3"));
    EXPECT_EQ(Currency::fromInt(10) - *Currency::parse(u"0.01"), *Currency::parse(u"9.99"));
    EXPECT_EQ(*Currency::parse(u"2.5") * 3, *Currency::parse(u"7.5"));
    // price × quantity and amount × ratio, rounded to four decimals
    EXPECT_EQ(*Currency::parse(u"19.99") * *Currency::parse(u"3.5"), *Currency::parse(u"69.965"));
    EXPECT_EQ(*Currency::parse(u"0.0001") * *Currency::parse(u"0.5"), units(1));
    EXPECT_EQ(*Currency::parse(u"-0.0001") * *Currency::parse(u"0.5"), units(-1));
    EXPECT_EQ(Currency::fromInt(100) / Currency::fromInt(3), *Currency::parse(u"33.3333"));
    EXPECT_EQ(Currency::fromInt(200) / Currency::fromInt(3), *Currency::parse(u"66.6667"));
    EXPECT_EQ(Currency::fromInt(-200) / Currency::fromInt(3), *Currency::parse(u"-66.6667"));
    EXPECT_EQ(Currency::fromInt(5) / Currency(), Currency());
    // Division rounded once, straight to two decimals.
    EXPECT_EQ(Currency::parse(u"100.0499")->dividedBy(Currency::fromInt(10), 2), *Currency::parse(u"10.00"));
    EXPECT_EQ(Currency::parse(u"100.05")->dividedBy(Currency::fromInt(10), 2), *Currency::parse(u"10.01"));
    EXPECT_EQ(Currency::parse(u"-100.05")->dividedBy(Currency::fromInt(10), 2), *Currency::parse(u"-10.01"));
    EXPECT_EQ(Currency::fromInt(7).dividedBy(Currency::fromInt(2), 0), Currency::fromInt(4));
    EXPECT_EQ(Currency::fromInt(7).dividedBy(Currency(), 2), Currency());
    // Large amounts multiply without overflowing the intermediate.
    EXPECT_EQ(Currency::fromInt(90000000) * *Currency::parse(u"0.95"), Currency::fromInt(85500000));
    EXPECT_EQ((-Currency::fromInt(7)).abs(), Currency::fromInt(7));
}

TEST(CurrencyRounding, TwoDecimalsHalfAwayFromZero)
{
    struct Case {
        std::int64_t in, out;
    };
    const Case cases[] = {
        {12345, 12300},   // 1.2345 → 1.23
        {12350, 12400},   // 1.235  → 1.24
        {12349, 12300},
        {-12350, -12400}, // -1.235 → -1.24
        {-12349, -12300},
        {50, 100},        // 0.005 → 0.01
        {-50, -100},
        {49, 0},
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(units(c.in).round2().units(), c.out);
    }
    EXPECT_EQ(units(15000).rounded(0).units(), 20000);
    EXPECT_EQ(units(-15000).rounded(0).units(), -20000);
    EXPECT_EQ(units(12345).rounded(4).units(), 12345);
}

TEST(CurrencyFormat, EveryDisplayPattern)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* value;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"###,###,##0.00", u"1234567.891", u"1,234,567.89"},
        {u"###,###,##0.00", u"0", u"0.00"},
        {u"###,###,##0.00", u"0.5", u"0.50"},
        {u"###,###,##0.00", u"-1234.5", u"-1,234.50"},
        {u"###,###,##0.00", u"999.995", u"1,000.00"},
        {u"###,###,##0.00", u"123456789012", u"123,456,789,012.00"},
        {u"###,##0.00", u"100000", u"100,000.00"},
        {u"###,##0.00", u"-0.004", u"0.00"},      // a rounded zero has no sign
        {u"###,##0.00", u"-0.005", u"-0.01"},
        {u"#,###,##0.00", u"1000", u"1,000.00"},
        {u"##,###,###0.00", u"1234567", u"1,234,567.00"},
        {u"##,###,###0.00", u"12", u"12.00"},
        {u"0.00", u"1234.567", u"1234.57"},
        {u"0.00", u"-2.5", u"-2.50"},
        {u"0.00", u"0.1", u"0.10"},
        {u"####0.00", u"12345.6", u"12345.60"},
        {u"######0.00", u"0.05", u"0.05"},
        {u"#######0.00", u"-7", u"-7.00"},
        {u"########0.00", u"12345678.9", u"12345678.90"},
        {u"#0", u"95", u"95"},
        {u"#0", u"0", u"0"},
        {u"#0", u"2.5", u"3"},
        {u"#0", u"-2.5", u"-3"},
        {u"#0", u"1234", u"1234"},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        const QString value = QString::fromUtf16(c.value);
        SCOPED_TRACE((pattern + u' ' + value).toStdString());
        const auto v = Currency::parse(value);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->format(pattern), QString::fromUtf16(c.shown));
    }
}

TEST(CurrencyFormat, PlainString)
{
    EXPECT_EQ(Currency::fromInt(95).toPlainString(), u"95");
    EXPECT_EQ(Currency::parse(u"9.5")->toPlainString(), u"9.5");
    EXPECT_EQ(Currency::parse(u"-0.25")->toPlainString(), u"-0.25");
    EXPECT_EQ(Currency().toPlainString(), u"0");
    EXPECT_EQ(units(1).toPlainString(), u"0.0001");
}

}  // namespace
