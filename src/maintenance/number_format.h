#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// What a workbook's number formats make of a number: whether the cell shows
// a date, and the digits of a code as the sheet shows them. Shared by the
// .xlsx and .xls readers, which both name formats by Excel's codes.
namespace maintenance {

// Whether a number format code shows a date: a d, m or y outside quoted
// text, bracketed sections ([Red], [$-804], [h]) and escaped characters.
bool isDateFormatCode(QStringView code);

// Excel's built-in formats (ids below 164) that show dates, including the
// East Asian ones.
bool isBuiltinDateFormat(int id);

// A serial day number of a workbook as its date; the time of day is dropped.
std::optional<QDate> serialDate(double serial, bool date1904);

// The code of a built-in format that shows digits: "0" for id 1; empty
// for the others (General, decimals, thousands, dates, text).
QString builtinFormatCode(int id);

// The text a format of whole-number digits shows for a number: "000000"
// gives "000126" for 126, "000-0000-0000" gives "138-0013-8000", "#" gives
// nothing for 0. Only for numbers from 0 up to 10^15 and formats of digit
// places (0 # ?) and literal text; nothing for any other format (General,
// "@", decimals, thousands, percent, dates, conditions), where the shown
// text is the number's plain digits anyway, and for a format whose text
// would pass 255 characters (no sheet program writes one).
std::optional<QString> shownByFormat(double value, QStringView code);

}  // namespace maintenance
