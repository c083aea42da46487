#pragma once

#include <QByteArray>

namespace db {
class Database;
}

namespace core {

// The stored bytes of the main window's background picture (usezl.cj003),
// empty when none is stored. Throws db::Error.
QByteArray backgroundPicture(db::Database& db);

// Stores a picture file's whole bytes as the background picture: the table
// keeps a single row, added when there is none, otherwise the row the
// reader above takes is overwritten. All or nothing. Throws db::Error.
void storeBackgroundPicture(db::Database& db, const QByteArray& bytes);

}  // namespace core
