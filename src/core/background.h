#pragma once

#include <QByteArray>

namespace db {
class Database;
}

namespace core {

// The stored bytes of the main window's background picture (usezl.cj003),
// empty when none is stored. Throws db::Error.
QByteArray backgroundPicture(db::Database& db);

}  // namespace core
