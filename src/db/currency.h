#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// Money and quantities: an exact fixed-point value with four decimals,
// stored as a 64-bit count of ten-thousandths (the Jet Currency layout, and
// the INTEGER the database columns hold). Never a double.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    static constexpr Currency fromInt(std::int64_t whole) { return Currency(whole * kScale); }

    // Operator input such as "1,234.5", "-0.5", " 12 ", ".5". Commas in the
    // integer part are grouping and ignored. More than four decimals are
    // rounded half away from zero. Empty or blank text, stray characters and
    // values outside the range are refused.
    static std::optional<Currency> parse(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    constexpr auto operator<=>(const Currency&) const = default;

    constexpr Currency operator-() const { return Currency(-m_units); }
    constexpr Currency operator+(Currency o) const { return Currency(m_units + o.m_units); }
    constexpr Currency operator-(Currency o) const { return Currency(m_units - o.m_units); }
    Currency& operator+=(Currency o) { m_units += o.m_units; return *this; }
    Currency& operator-=(Currency o) { m_units -= o.m_units; return *this; }

    constexpr Currency operator*(std::int64_t n) const { return Currency(m_units * n); }

    // Product of two amounts (price × quantity, amount × ratio), rounded
    // half away from zero to four decimals.
    Currency operator*(Currency o) const;
    // Quotient of two amounts, rounded half away from zero to four decimals.
    // Division by zero yields zero; callers check the divisor first.
    Currency operator/(Currency o) const;
    // The quotient rounded half away from zero once, straight to the given
    // decimals (0..4): 100.0499 / 10 to two decimals is 10.00, where
    // rounding to four first and then to two would give 10.01.
    Currency dividedBy(Currency o, int decimals) const;

    Currency abs() const { return Currency(m_units < 0 ? -m_units : m_units); }

    // Round half away from zero to the given number of decimals (0..4).
    Currency rounded(int decimals) const;
    Currency round2() const { return rounded(2); }

    // Format with a display pattern of digit placeholders: "###,###,##0.00",
    // "###,##0.00", "0.00", "#0" and the like. A comma between placeholders
    // turns on grouping by thousands; the count of placeholders after the
    // point fixes the decimals; zeros before the point fix the minimum of
    // integer digits. Negative values get a leading "-".
    QString format(QStringView pattern) const;

    // Plain decimal without grouping and without trailing zeros: 95, 9.5, -0.25.
    QString toPlainString() const;

private:
    constexpr explicit Currency(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

namespace money {
// The display patterns the windows use, named once.
inline constexpr QStringView kGrouped = u"###,###,##0.00";
inline constexpr QStringView kGroupedShort = u"###,##0.00";
inline constexpr QStringView kPlain = u"0.00";

// An amount of money typed into a box: parsed as Currency::parse does and
// rounded half away from zero to the cent once, so that the box shows what
// is stored ("10.005" is 10.01 on screen and on record).
std::optional<Currency> typed(QStringView text);
}  // namespace money
