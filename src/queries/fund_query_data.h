#pragma once

#include "db/currency.h"
#include "ui/criteria.h"
#include "ui/export.h"
#include "queries/statement_layout.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Database;
}

// The members' fund movements (会员资金): who owes the shop, and one
// member's movements in a period.
namespace queries {

// 会员信用消费: members (with at least one movement) whose level and name
// contain the texts given and whose arrears — spending minus deposits, the
// negative of the balance the till shows — are above (or equal to) the
// amount: row number, code, name, arrears. `orderBy` from creditSorts().
std::vector<QStringList> creditRows(db::Database& db, const QString& level, const QString& name, bool equal,
                                    Currency amount, const QString& orderBy);
QString creditSql(bool equal, const QString& orderBy);
const ui::SortChoices& creditSorts();
const ui::ExportLayout& creditExportLayout();

// 会员资金变动: the member's movements of the period by date and kind:
// date, kind (流向), deposit, withdrawal.
std::vector<QStringList> fundMovementRows(db::Database& db, const QString& member, const QDate& from,
                                          const QDate& to);
QString fundMovementSql();
// The statement's rows from the grid's cells (amounts as shown).
std::vector<StatementRow> statementRows(const std::vector<QStringList>& cells);

}  // namespace queries
