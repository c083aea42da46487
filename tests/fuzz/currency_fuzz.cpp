// Currency::parse on operator text, and what the other operations promise
// for any two values it accepts. The input is up to three parts cut at 0x01:
// the first amount, the second amount, a display pattern.
//
// Promised and checked here: parse refuses what it cannot hold and gives
// back what format / toPlainString wrote; ×, ÷ and dividedBy are the exact
// result rounded half away from zero, or the nearest end of the range when
// that result is beyond it (they saturate, never wrap); rounded keeps the
// decimals asked, at the range's ends the last such value inside it; a
// parsed value can be negated and made absolute. + and − promise nothing past the
// range, so they are used only where the sum fits, as callers do.
#include "fuzz_support.h"

#include "db/currency.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

using fuzzing::require;
// __int128 is a GNU extension (GCC and Clang); __extension__ keeps -Wpedantic quiet.
__extension__ typedef __int128 i128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

i128 abs128(i128 v)
{
    return v < 0 ? -v : v;
}

// `got` against the exact value num/den: the nearest integer, a tie away
// from zero; or an end of the range when the exact value is beyond it.
void requireRounded(std::int64_t got, i128 num, i128 den, const char* what)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i128 diff = i128(got) * den - num;  // den × (got − exact)
    if (got == kMax) {
        require(2 * diff <= den, what);
        return;
    }
    if (got == kMin) {
        require(2 * diff >= -den, what);
        return;
    }
    require(2 * abs128(diff) <= den, what);
    if (2 * abs128(diff) == den)
        require((diff > 0) == (num > 0), what);
}

void checkParsed(Currency v)
{
    require(Currency::parse(v.toPlainString()) == v, "toPlainString does not parse back");
    require(Currency::parse(v.format(u"0.0000")) == v, "format 0.0000 does not parse back");
    require(Currency::parse(v.format(money::kGrouped)) == v.rounded(2), "grouped format does not parse back");
    require((-v).units() == -v.units() && (-(-v)) == v, "negation");
    require(!v.abs().isNegative(), "abs is negative");
    std::int64_t step = 1;
    for (int d = 4; d >= 0; --d, step *= 10) {
        const std::int64_t got = v.rounded(d).units();
        require(got % step == 0, "rounded keeps more decimals");
        // Within a step of the range's ends the nearest multiple may lie
        // outside it; the last one inside is taken then.
        if (got <= kMax - step && got >= kMin + step)
            requireRounded(got / step, v.units(), step, "rounded");
    }
}

void checkPair(Currency a, Currency b)
{
    const std::int64_t x = a.units();
    const std::int64_t y = b.units();
    // a × b = x·y / 10^4 units.
    requireRounded((a * b).units(), i128(x) * y, Currency::kScale, "product");
    if (y != 0) {
        // a ÷ b = x·10^4 / y units.
        requireRounded((a / b).units(), i128(x) * Currency::kScale, y, "quotient");
        std::int64_t step = 1;
        for (int d = 4; d >= 0; --d, step *= 10) {
            const std::int64_t got = a.dividedBy(b, d).units();
            if (got != kMax && got != kMin) {
                require(got % step == 0, "dividedBy keeps more decimals");
                requireRounded(got / step, i128(x) * Currency::kScale, i128(y) * step, "dividedBy");
            }
        }
    } else {
        require((a / b).isZero() && a.dividedBy(b, 2).isZero(), "division by zero is not zero");
    }
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(x, y, &sum))
        require((a + b).units() == sum && (a + b) - b == a, "sum");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = fuzzing::splitParts(input, 3);
    const std::optional<Currency> a = Currency::parse(QString::fromUtf8(parts[0]));
    const std::optional<Currency> b = parts.size() > 1 ? Currency::parse(QString::fromUtf8(parts[1])) : std::nullopt;
    if (a)
        checkParsed(*a);
    if (b)
        checkParsed(*b);
    if (a && b)
        checkPair(*a, *b);
    if (a && parts.size() > 2) {
        // Any pattern: no crash; digits and separators only, it parses back.
        const QString pattern = QString::fromUtf8(parts[2]).left(64);
        const QString shown = a->format(pattern);
        bool plain = !pattern.isEmpty();
        for (QChar c : pattern)
            plain = plain && (c == u'0' || c == u'#' || c == u',' || c == u'.');
        if (plain && pattern.count(u'.') <= 1 && !pattern.startsWith(u',')) {
            const qsizetype dot = pattern.indexOf(u'.');
            int decimals = 0;
            for (qsizetype i = dot + 1; dot >= 0 && i < pattern.size(); ++i)
                decimals += pattern[i] != u',';
            // "#" shows nothing for zero, as the patterns always did.
            const Currency expected = a->rounded(std::min(decimals, 4));
            const auto back = Currency::parse(shown);
            require(back ? *back == expected : (shown.isEmpty() && expected.isZero()),
                    "formatted value does not parse back");
        }
    }
    return 0;
}
