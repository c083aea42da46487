#pragma once

#include "masterdata/person_data.h"
#include "masterdata/record_store.h"
#include "ui/export.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace masterdata {

// One row of 员工资料 as the windows edit it. The employee window never
// shows 邮编, so a postcode brought in by an import stays; the employee
// query corrects it.
struct EmployeeRecord {
    QString code;       // 编码
    QString name;       // 姓名
    QString sex;        // 性别
    QString nation;     // 民族
    QString education;  // 学历
    QDate birthday;     // 生日
    QString identity;   // 身份
    QString address;    // 地址
    QString telephone;  // 电话
    QString email;      // 信箱
    QDate joined;       // 加盟
    QString interests;  // 爱好
    QString notes;      // 补充
    std::optional<QString> postcode;  // 邮编: checked and written only when set
};

// Every column of 员工资料, as the grids show them.
inline constexpr PersonTable kEmployeeTable = {
    "员工资料", "编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充", 14};

enum class EmployeeField { Code, Name, Sex, Joined, Telephone, Postcode, Identity, Address, Email };
using EmployeeFailure = FieldFailure<EmployeeField>;

// The check before an employee is written: trims in place, checks in the
// windows' order, and on success fills the stored blanks (" ", "    " for
// e-mail). The code is checked only where it is typed for a new record
// (the query's correction finds its employee by the code instead).
std::optional<EmployeeFailure> checkEmployee(EmployeeRecord& r, const QDate& today, bool checkCode = true);

enum class EmployeeSort { Code, Name, Education, Joined, Interests };
QString employeeGridSql(EmployeeSort key, bool descending);
// The 14 grid cells per employee (every column of 员工资料), as stored.
std::vector<QStringList> employeeGridRows(db::Database& db, EmployeeSort key, bool descending);
// The stored values of 民族 or 学历 for the window's lists.
QStringList employeeValues(db::Database& db, const QString& column);
// Every employee's name, in Chinese order, for the handling-employee lists.
QStringList employeeNames(db::Database& db);

std::optional<EmployeeRecord> findEmployee(db::Database& db, const QString& code);
void insertEmployee(db::Database& db, const EmployeeRecord& r);
// Writes every field but the code; the postcode only when it is set.
void updateEmployee(db::Database& db, const EmployeeRecord& r);
// 员工资料 and the employee window's messages. Deleting an employee takes
// every sale line he made; his pre-orders stay.
const RecordStore& employeeStore();

// How the browse grid lands in a worksheet.
const ui::ExportLayout& employeeExportLayout();

}  // namespace masterdata
