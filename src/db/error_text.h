#pragma once

#include <QString>

namespace db {

// What the operator reads about a failure of the engine: the common ones in
// Chinese, naming the field and its limit where a value broke a rule of the
// schema; anything else as the engine said it. `code` is the extended
// result code, `engine` the engine's own text.
QString errorText(int code, const QString& engine);

// The name given to the CHECK of a text column, which the engine repeats
// when a value breaks it: "<table>.<column>".
QString checkName(const QString& table, const QString& column);

}  // namespace db
