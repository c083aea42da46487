#pragma once

#include "maintenance/workbook_reader.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// What freexl does not give of an .xls sheet, read from the file's records
// themselves: the stored results of formula cells, and the number formats
// of numeric cells. freexl still reads every other cell; these are laid
// over its cells.
namespace maintenance::xls {

struct ExtraCell {
    enum class Kind {
        Formatted,  // a number cell whose format shows other digits: `shown`
        Number,     // a formula's number: `number`, `dateFormat`, `formatted` and `shown`, `unsure`
        Text,       // a formula's text, an error ("#N/A") or TRUE/FALSE: `text`
        Empty,      // a formula that gives an empty text
    };
    quint32 row = 0;
    quint16 column = 0;
    Kind kind = Kind::Empty;
    double number = 0;
    bool dateFormat = false;
    bool formatted = false;
    bool unsure = false;  // a 0 of a formula that may give text (see Cell::unsure)
    QString shown;
    QString text;
};

struct Extras {
    bool date1904 = false;
    std::vector<ExtraCell> cells;  // of the asked columns only
};

// Why the records could not be read. `row` and `column` (0-based) are set
// for a formula whose result the file does not hold.
struct RecordError {
    enum class Kind { Damaged, TooLarge, NoResult };
    Kind kind;
    QString text;
    quint32 row = 0;
    quint16 column = 0;
};

// What a BIFF8 formula gives, told by its tokens (reverse Polish, so the
// last one that computes decides): a number, text, or anything (a
// reference, IF, a lookup, a shared formula not yet seen).
enum class FormulaGives { Number, Text, Anything };
FormulaGives formulaGives(const QByteArray& tokens);

// Reads the extras of the worksheet named `sheetName` (the first worksheet
// when no sheet has that name). A file that is not BIFF5 or BIFF8, or that
// is encrypted, has none. Throws RecordError.
Extras readExtras(const QString& path, const QString& sheetName, int columns, const ReadLimits& limits);

}  // namespace maintenance::xls
