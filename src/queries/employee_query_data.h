#pragma once

#include "masterdata/employee_data.h"
#include "ui/criteria.h"
#include "ui/export.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

// The employee query: employees by any combination of their record's fields.
namespace queries {

struct EmployeeQuery {
    QString code, name, sex, nation, education, address, postcode, notes, email, telephone, interests;
    QDate bornFrom, bornTo, joinedFrom, joinedTo;
};

// The employees whose fields contain every non-empty text given and whose
// birthday and joining date lie in their ranges: the 14 grid cells per employee. The
// identity card number is not a criterion.
std::vector<QStringList> employeeQueryRows(db::Database& db, const EmployeeQuery& q, const QString& orderBy);
const ui::SortChoices& employeeQuerySorts();
// A listed employee's record for the row click: nothing when he is gone or
// his 补充 was never set.
std::optional<masterdata::EmployeeRecord> listedEmployee(db::Database& db, const QString& code);
const ui::ExportLayout& employeeQueryExportLayout();

}  // namespace queries
