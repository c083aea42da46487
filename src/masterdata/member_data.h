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

// One row of 会员资料 as the member window edits it. 消费 and 时间 have no
// field: a new member starts with 0 points and today, a change keeps them.
struct MemberRecord {
    QString code;        // 编码
    QString name;        // 姓名
    QString sex;         // 性别
    QString nation;      // 民族
    QString education;   // 学历
    QDate birthday;      // 生日
    QString identity;    // 身份
    QString employer;    // 单位
    QString occupation;  // 职业
    QString address;     // 地址
    QString telephone;   // 电话
    QString email;       // 信箱
    QDate joined;        // 入会
    QString postcode;    // 邮编
    QString interests;   // 爱好
    QString notes;       // 补充
    QString level;       // 等级
};

// Column order of 会员资料 up to 补充, then 等级: the grids show them so.
inline constexpr PersonTable kMemberTable = {
    "会员资料", "编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, 补充, 等级", 17};

// Where a refused record sends the operator.
enum class MemberField { Code, Name, Sex, Joined, Telephone, Postcode, Identity, Address, Email };

using ValidationFailure = FieldFailure<MemberField>;

// How an empty e-mail address is stored: the member window has always
// written four blanks, the member query's correction a single one.
enum class EmptyMail { FourBlanks, OneBlank };

// The member window's check: trims the record's text fields in place,
// checks them in the window's order, and on success fills the optional
// blanks with the stored blank (" ", and `emptyMail` for the e-mail address).
std::optional<ValidationFailure> checkMember(MemberRecord& r, const QDate& today,
                                             EmptyMail emptyMail = EmptyMail::FourBlanks);

// The grid's sort choices: 排序内容 key → column.
enum class MemberSort { Code, Name, Education, Occupation, Joined, Level };
QString memberGridSql(MemberSort key, bool descending);

// The 17 grid cells per member, in grid order, stored text unchanged.
std::vector<QStringList> memberGridRows(db::Database& db, MemberSort key, bool descending);

// The stored values of one column (民族, 职业, 学历) for the window's lists.
QStringList memberValues(db::Database& db, const QString& column);

std::optional<MemberRecord> findMember(db::Database& db, const QString& code);
void insertMember(db::Database& db, const MemberRecord& r, const QDate& today);
// Writes every field but the code, 消费 and 时间.
void updateMember(db::Database& db, const MemberRecord& r);
// 会员资料 and the member window's messages. Deleting a member takes his
// sale lines; his bills, fund movements, contacts, methods, pre-orders and
// rebates stay.
const RecordStore& memberStore();

// The members' worksheet, of the browse grid and of the member query: one
// title, the grid's captions and its text and date columns; the two tell
// apart in the credit level's caption and the widths.
ui::ExportLayout memberSheet(const QString& levelCaption, double dateWidth,
                             std::initializer_list<ui::ExportLayout::ColumnFormat> lastWidths);
// How the browse grid lands in a worksheet.
const ui::ExportLayout& memberExportLayout();

}  // namespace masterdata
