#pragma once

#include "db/currency.h"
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

// The member query: members by any combination of their record's fields.
namespace queries {

struct MemberQuery {
    QString code, name, sex, nation, education, occupation, employer, address, postcode, notes, email, telephone,
        interests, level;
    QDate bornFrom, bornTo, joinedFrom, joinedTo;
};

// The members whose fields contain every text given (a field never set
// matches nothing, an empty text anything set) and whose birthday and
// joining date lie in their ranges: the 17 grid cells per member.
std::vector<QStringList> memberQueryRows(db::Database& db, const MemberQuery& q, const QString& orderBy);
const ui::SortChoices& memberQuerySorts();
// The points of a member whose row was clicked; none when he is gone or his
// 补充 is NULL (the query never lists such a record, so it is not one this
// window shows or corrects).
std::optional<Currency> clickedMemberPoints(db::Database& db, const QString& code);
const ui::ExportLayout& memberQueryExportLayout();

}  // namespace queries
