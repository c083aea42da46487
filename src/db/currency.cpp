/*
 * Implements fixed-point arithmetic and text conversion for Currency. Parsing builds the value in
 * 128-bit integers and refuses anything beyond plus or minus the int64 maximum. Products and
 * quotients are also formed in 128 bits, rounded half away from zero by divRound and clamped to
 * int64. format rounds through rounded first and then lays out the digits. toPlainString and
 * money::typed are built on format and parse.
 */
#include "db/currency.h"

#include <algorithm>

#include <limits>

namespace {

// __int128 is a GNU extension (GCC and Clang); __extension__ keeps -Wpedantic quiet.
__extension__ typedef __int128 i128;

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Integer division rounding half away from zero.
i128 divRound(i128 num, i128 den)
{
    // A zero divisor yields zero instead of trapping; operator/ and dividedBy already return zero
    // before they get here.
    if (den == 0)
        return 0;
    const bool negative = (num < 0) != (den < 0);
    i128 n = num < 0 ? -num : num;
    i128 d = den < 0 ? -den : den;
    i128 q = n / d;
    // Rounding is decided on the remainder. For 7/2, q is 3 with remainder 1, and 1×2 >= 2 gives
    // 4. For -7/2 the same work on 7 and 2 gives -4.
    if ((n % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

std::int64_t clampToInt64(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<Currency> Currency::parse(QStringView text)
{
    QStringView s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;

    qsizetype i = 0;
    bool negative = false;
    if (s[i] == u'-' || s[i] == u'+') {
        negative = s[i] == u'-';
        ++i;
    }

    i128 whole = 0;
    int intDigits = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // Only ASCII digits count. Any other digit ends the integer part, and the text is then
        // refused by the end check.
        if (c.isDigit() && c.unicode() < 128) {
            whole = whole * 10 + (c.unicode() - u'0');
            ++intDigits;
            // The value is checked after each digit, so a long string of digits is refused before
            // whole could outgrow 128 bits.
            if (whole > i128(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
        } else if (c == u',' && intDigits > 0) {
            continue;
        } else {
            break;
        }
    }

    i128 frac = 0;       // first four decimals, scaled to 1/10000
    int fracDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size(); ++i) {
            const QChar c = s[i];
            if (!(c.isDigit() && c.unicode() < 128))
                break;
            const int d = c.unicode() - u'0';
            // Only the fifth decimal decides rounding; later digits are read but ignored.
            // "0.12345" gives frac 1234 plus roundUp, so 1235 units. "0.123449" gives 1234,
            // because its fifth digit is 4.
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundUp = d >= 5;
            ++fracDigits;
        }
    }
    // Texts such as "-", "." or "+." have no digit and are refused. A trailing character, as in
    // "12a", leaves i short of the end.
    if (i != s.size() || intDigits + fracDigits == 0)
        return std::nullopt;

    // The fraction is padded to four places: ".5" has fracDigits 1 and frac 5, which becomes 5000
    // units.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    i128 units = whole * kScale + frac + (roundUp ? 1 : 0);
    if (negative)
        units = -units;
    // The range is symmetric: the lowest int64 has no negative, and every
    // amount typed in must survive -x and abs().
    if (units > std::numeric_limits<std::int64_t>::max() || units < -std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return Currency(static_cast<std::int64_t>(units));
}

Currency Currency::operator*(Currency o) const
{
    // Two four-decimal amounts multiply to eight decimals, and dividing by kScale brings the
    // result back to four. For 1.5 × 2.25: 15000 × 22500 = 337500000, and ÷10000 gives 33750
    // units, which is 3.375.
    return Currency(clampToInt64(divRound(i128(m_units) * o.m_units, kScale)));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_units == 0)
        return Currency();
    // The dividend is scaled first so the quotient keeps four decimals. For 1 ÷ 3: 10000×10000 ÷
    // 30000 = 3333.33, rounded to 3333 units, which is 0.3333.
    return Currency(clampToInt64(divRound(i128(m_units) * kScale, o.m_units)));
}

Currency Currency::dividedBy(Currency o, int decimals) const
{
    if (o.m_units == 0)
        return Currency();
    decimals = std::clamp(decimals, 0, 4);
    // For 1 ÷ 3 to two decimals, step is 100: 10000×10000 ÷ (30000×100) = 33.33, which rounds to
    // 33, then ×100 gives 3300 units, which is 0.33.
    const std::int64_t step = kPow10[4 - decimals];
    // Quotient in steps of 10^-decimals: units × 10^4 ÷ (o.units × step).
    return Currency(clampToInt64(divRound(i128(m_units) * kScale, i128(o.m_units) * step) * step));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // For 2.345 to two decimals, step is 100: 23450 ÷ 100 = 234.5, which rounds away from zero to
    // 235, then ×100 gives 23500 units, which is 2.35.
    const std::int64_t step = kPow10[4 - decimals];
    // At the ends of the range: the last multiple of the step inside it, so
    // the result never has more decimals than asked.
    i128 r = divRound(m_units, step) * step;
    if (r > std::numeric_limits<std::int64_t>::max())
        r -= step;
    else if (r < std::numeric_limits<std::int64_t>::min())
        r += step;
    return Currency(static_cast<std::int64_t>(r));
}

QString Currency::format(QStringView pattern) const
{
    const qsizetype dot = pattern.indexOf(u'.');
    const QStringView intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QStringView fracPattern = dot < 0 ? QStringView() : pattern.mid(dot + 1);

    const bool grouping = intPattern.contains(u',');
    // Zeros before the point set the minimum number of integer digits. With "###,##0.00", 0.5
    // prints "0.50"; a pattern with no zero there, such as "#.00", prints ".50".
    const int minIntDigits = int(intPattern.count(u'0'));
    int decimals = 0;
    // Both '0' and '#' after the point count as decimals, so "0.0#" shows two decimals, and more
    // than four are held at four.
    for (QChar c : fracPattern)
        if (c == u'0' || c == u'#')
            ++decimals;
    if (decimals > 4)
        decimals = 4;

    const std::int64_t r = rounded(decimals).m_units;
    const bool negative = r < 0;
    // Work on the magnitude in 128 bits so the minimum value has one too.
    const i128 mag = negative ? -i128(r) : i128(r);
    const i128 wholePart = mag / kScale;
    // For 1234.5678 with two decimals, rounding gives 12345700 units, so wholePart is 1234 and
    // fracPart is 5700 ÷ 100 = 57.
    const i128 fracPart = (mag % kScale) / kPow10[4 - decimals];

    QString digits;
    for (i128 w = wholePart; w > 0; w /= 10)
        digits.prepend(QChar(u'0' + int(w % 10)));
    while (digits.size() < minIntDigits)
        digits.prepend(u'0');

    QString intText;
    if (grouping) {
        const qsizetype n = digits.size();
        for (qsizetype k = 0; k < n; ++k) {
            // A comma goes before every digit whose count from the right is a multiple of three.
            // The digits "1234567" (n=7) get commas at k=1 and k=4, giving "1,234,567".
            if (k > 0 && (n - k) % 3 == 0)
                intText.append(u',');
            intText.append(digits[k]);
        }
    } else {
        intText = digits;
    }

    QString out;
    if (negative)
        out.append(u'-');
    out.append(intText);
    if (decimals > 0) {
        out.append(u'.');
        QString f = QString::number(static_cast<qint64>(fracPart));
        // The fraction is left-padded with zeros: with two decimals, a fracPart of 5 prints as
        // "05".
        out.append(QString(decimals - f.size(), u'0'));
        out.append(f);
    }
    return out;
}

QString Currency::toPlainString() const
{
    QString s = format(u"0.0000");
    // Trailing zeros are stripped only when a point is present. "12.3400" becomes "12.34", and
    // "100.0000" becomes "100." and then "100".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

namespace money {

std::optional<Currency> typed(QStringView text)
{
    const std::optional<Currency> value = Currency::parse(text);
    if (!value)
        return std::nullopt;
    // parse has already rounded to four decimals, so this is a second rounding. "0.00499" parses
    // as 0.0050, which this rounding then makes 0.01.
    return value->round2();
}

}  // namespace money
