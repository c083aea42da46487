#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace db {
class Database;
}

// What the member, goods and employee windows share without widgets: the
// shape of a refused entry, the stored blanks of optional fields, the grid
// rows and the value lists of their combos.
namespace masterdata {

// A refused record: the message, the field that gets the focus, how many
// characters of it to select from the start (-1 all) and whether the box
// carries the question icon instead of the information icon.
template <typename Field>
struct FieldFailure {
    QString message;
    Field field;
    int select = -1;
    bool question = false;
};

// Text columns refuse the empty text: an optional field left empty is
// stored as a blank (or several, where a window always did so).
inline const QString kBlank = QStringLiteral(" ");
void blankIfEmpty(QString& s, const QString& blank = kBlank);
void trimInPlace(std::initializer_list<QString*> fields);

// An e-mail address the windows accept: empty, or holding "." and "@".
bool plausibleMail(const QString& address);

// Every row of a grid query as `columns` text cells, as stored.
std::vector<QStringList> gridRows(db::Database& db, const QString& sql, int columns);

// The stored values of one column, once each, in Chinese order. Table and
// column come from the windows' own code, never from input.
QStringList distinctValues(db::Database& db, const QString& table, const QString& column);

}  // namespace masterdata
