#include "maintenance/number_format.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace maintenance {

bool isDateFormatCode(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        switch (c) {
        case u'"':
            while (++i < code.size() && code[i] != u'"') {
            }
            break;
        case u'[':
            while (++i < code.size() && code[i] != u']') {
            }
            break;
        case u'\\':
        case u'_':
        case u'*':
            ++i;  // the next character is literal, padding or fill
            break;
        case u'd':
        case u'D':
        case u'm':
        case u'M':
        case u'y':
        case u'Y':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

std::optional<QDate> serialDate(double serial, bool date1904)
{
    // Up to 9999-12-31; negative serials are no dates in either system.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    // To the millisecond first, so 45000.99999999999 from a computed time
    // still falls on the day Excel shows.
    const qint64 day = std::llround(serial * 86400000.0) / 86400000;
    if (date1904)
        return QDate(1904, 1, 1).addDays(day);
    // Serial 1 is 1900-01-01 and 60 is Lotus' 29 February 1900, which never
    // was; from 61 on the days line up with a base of 1899-12-30.
    if (day < 60)
        return QDate(1899, 12, 31).addDays(day);
    return QDate(1899, 12, 30).addDays(day);
}

namespace {

// The sections of a format code: positive;negative;zero;text.
std::vector<QStringView> formatSections(QStringView code)
{
    std::vector<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {
            }
        } else if (c == u'[') {
            while (++i < code.size() && code[i] != u']') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u';') {
            sections.push_back(code.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(code.mid(start));
    return sections;
}

bool isColour(QStringView name)
{
    static const QStringList colours = {QStringLiteral("black"), QStringLiteral("blue"),   QStringLiteral("cyan"),
                                        QStringLiteral("green"), QStringLiteral("magenta"), QStringLiteral("red"),
                                        QStringLiteral("white"), QStringLiteral("yellow")};
    return colours.contains(name.toString().toLower()) || name.startsWith(QLatin1StringView("color"), Qt::CaseInsensitive);
}

// A piece of a section: a digit place (its character) or literal text.
struct Piece {
    char16_t place = 0;
    QString literal;
};

// The pieces of a whole-number section; false for anything else.
bool wholeNumberPieces(QStringView section, std::vector<Piece>& pieces)
{
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char16_t c = section[i].unicode();
        if (c == u'0' || c == u'#' || c == u'?') {
            pieces.push_back({c, {}});
        } else if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            if (end < 0)
                return false;
            pieces.push_back({0, section.mid(i + 1, end - i - 1).toString()});
            i = end;
        } else if (c == u'\\') {
            if (++i >= section.size())
                return false;
            pieces.push_back({0, section.mid(i, 1).toString()});
        } else if (c == u'_') {
            if (++i >= section.size())
                return false;
            pieces.push_back({0, QStringLiteral(" ")});  // the width of the next character
        } else if (c == u'*') {
            ++i;  // a fill to the cell's width: nothing in a code
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            if (end < 0)
                return false;
            const QStringView inside = section.mid(i + 1, end - i - 1);
            if (inside.startsWith(u'$')) {
                // [$¥-804]: a currency symbol and a locale; the symbol is shown.
                const qsizetype dash = inside.indexOf(u'-');
                pieces.push_back({0, inside.mid(1, dash < 0 ? -1 : dash - 1).toString()});
            } else if (!isColour(inside)) {
                return false;  // conditions, elapsed times, number systems
            }
            i = end;
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' || c == u',' || c == u'%'
                   || c == u'/' || c == u'@') {
            return false;  // General, dates, exponents, decimals, thousands, percent, fractions, text
        } else {
            pieces.push_back({0, QString(QChar(c))});
        }
    }
    return true;
}

}  // namespace

QString builtinFormatCode(int id)
{
    return id == 1 ? QStringLiteral("0") : QString();
}

std::optional<QString> shownByFormat(double value, QStringView code)
{
    if (code.isEmpty() || code.size() > 255 || !std::isfinite(value) || value < 0 || value >= 1e15)
        return std::nullopt;
    const std::vector<QStringView> sections = formatSections(code);
    const QStringView section = value == 0 && sections.size() >= 3 ? sections[2] : sections[0];
    if (section.isEmpty())
        return QString();  // "0;-0;;@": zeros hidden
    std::vector<Piece> pieces;
    if (!wholeNumberPieces(section, pieces))
        return std::nullopt;
    const qint64 whole = std::llround(value);
    // Digits fill the places from the right; the leftmost place takes all
    // the digits that are left. A place without a digit shows 0, nothing (#)
    // or a space (?).
    const QString digits = whole == 0 ? QString() : QString::number(whole);
    qsizetype next = digits.size();
    qsizetype leftmost = -1;
    for (qsizetype i = 0; i < qsizetype(pieces.size()); ++i) {
        if (pieces[size_t(i)].place) {
            leftmost = i;
            break;
        }
    }
    if (leftmost < 0)
        return std::nullopt;  // literal text only: not a number's digits
    std::vector<QString> shown(pieces.size());
    for (qsizetype i = qsizetype(pieces.size()) - 1; i >= 0; --i) {
        const Piece& p = pieces[size_t(i)];
        if (!p.place) {
            shown[size_t(i)] = p.literal;
            continue;
        }
        if (i == leftmost) {
            shown[size_t(i)] = digits.left(next);
            next = 0;
        } else if (next > 0) {
            shown[size_t(i)] = digits.mid(--next, 1);
        }
        if (shown[size_t(i)].isEmpty())
            shown[size_t(i)] = p.place == u'0' ? QStringLiteral("0") : p.place == u'?' ? QStringLiteral(" ") : QString();
    }
    QString text;
    for (const QString& s : shown)
        text += s;
    if (text.size() > 255 || (text == QString::number(whole) && double(whole) == value))
        return std::nullopt;
    return text;
}

}  // namespace maintenance
