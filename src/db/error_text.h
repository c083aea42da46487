#pragma once

#include <QString>

namespace db {

// A failure of the disk or the file under the database rather than of the
// data or the SQL: told as what it is wherever it happens, and never blamed
// on what the operator was doing (a worksheet being imported, a record).
enum class DiskFault {
    None,
    Full,      // no room: a full disk, a quota, a file grown past its limit
    ReadOnly,  // the file or its folder cannot be written
    Damaged,   // the file is not whole
    Failing,   // the disk failed to read or write
};

// The fault of an errno from writing a file: no room (ENOSPC, EDQUOT,
// EFBIG), or no permission (EACCES, EPERM, EROFS); None otherwise.
DiskFault diskFaultOfErrno(int systemErrno);

// `code` is the extended result code, `systemErrno` the errno the engine
// saw (0 when none), `opening` whether the file was being opened: a file
// the engine cannot create while it writes is its journal beside the
// database, so the folder is what cannot be written.
DiskFault diskFault(int code, int systemErrno = 0, bool opening = false);

// What the operator reads about a failure of the engine: the disk faults and
// the common ones in Chinese, naming the field and its limit where a value
// broke a rule of the schema; anything else as the engine said it. `engine`
// is the engine's own text.
QString errorText(int code, const QString& engine, int systemErrno = 0, bool opening = false);

// The same for a PostgreSQL server: `state` is the SQLSTATE, `column`,
// `constraint` and `detail` the server's diagnostic fields (the detail
// names the columns of a duplicate key), `engine` its message.
DiskFault serverDiskFault(const QString& state);
QString serverErrorText(const QString& state, const QString& engine, const QString& column = {},
                        const QString& constraint = {}, const QString& detail = {});

// The name given to the CHECK of a text column, which the engine repeats
// when a value breaks it: "<table>.<column>".
QString checkName(const QString& table, const QString& column);

}  // namespace db
