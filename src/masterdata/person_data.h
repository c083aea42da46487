#pragma once

#include "masterdata/record_store.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
class Statement;
}

namespace ui {
class Criteria;
}

// What the member and the employee records share without widgets: the
// grid's SELECT over their table, and the check that runs over a table of
// field rules before either is written.
namespace masterdata {

// 会员资料 or 员工资料 as its grids read it: every grid column in order.
struct PersonTable {
    const char* table;
    const char* columns;
    int columnCount;
};

// "SELECT <grid columns> FROM <table>" and the rest of the statement.
QString gridSelect(const PersonTable& t, const QString& rest = {});
// The browse grid's statement: every row, sorted by `sortColumn`.
QString gridSql(const PersonTable& t, const char* sortColumn, bool descending);
// The query windows' rows: the grid columns of the matching records, in
// the given order, every cell trimmed.
std::vector<QStringList> foundRows(db::Database& db, const PersonTable& t, const ui::Criteria& where,
                                   const QString& orderBy);

// The record with the code: `read` takes its grid columns from the
// statement; false when there is none.
bool findRow(db::Database& db, const PersonTable& t, const QString& code, const std::function<void(db::Statement&)>& read);
// 编码 … 身份, the grid columns both tables begin with.
template <typename Row, typename Record>
void readLeadingColumns(Row& st, Record& r)
{
    r.code = st.text(0);
    r.name = st.text(1);
    r.sex = st.text(2);
    r.nation = st.text(3);
    r.education = st.text(4);
    r.birthday = st.date(5);
    r.identity = st.text(6);
}

// One rule of a person's check, run in the table's order; the first one
// that refuses names its field.
enum class Rule {
    AtLeast,         // at least `least` characters, blanks around not counted
    EmptyOrAtLeast,  // empty, or at least `least`; an empty one is then stored as a blank
    NotAfterToday,   // the date
    Mail,            // empty or an address that can be one
};

template <typename Field>
struct FieldRule {
    Rule rule;
    QString* text;  // nullptr: not checked this time (also for the date rule)
    int least;
    FieldFailure<Field> failure;
    const QDate* date = nullptr;
};

template <typename Field>
FieldRule<Field> atLeast(QString* text, int least, Field field, const QString& message, int select = -1)
{
    return {Rule::AtLeast, text, least, {message, field, select}};
}

template <typename Field>
FieldRule<Field> emptyOrAtLeast(QString* text, int least, Field field, const QString& message, int select = -1)
{
    return {Rule::EmptyOrAtLeast, text, least, {message, field, select}};
}

template <typename Field>
FieldRule<Field> notAfterToday(const QDate& date, Field field, const QString& message)
{
    return {Rule::NotAfterToday, nullptr, 0, {message, field}, &date};
}

template <typename Field>
FieldRule<Field> mailRule(QString* text, Field field)
{
    return {Rule::Mail, text, 0, {QStringLiteral("信箱输入错误"), field, 6, true}};
}

// The rules in order on texts already trimmed. A passed optional field
// becomes its blank at once, so a later refusal shows it so.
template <typename Field>
std::optional<FieldFailure<Field>> firstRefusal(std::initializer_list<FieldRule<Field>> rules, const QDate& today)
{
    for (const FieldRule<Field>& r : rules) {
        switch (r.rule) {
        case Rule::AtLeast:
            if (r.text && r.text->trimmed().size() < r.least)
                return r.failure;
            break;
        case Rule::EmptyOrAtLeast:
            if (!r.text)
                break;
            if (!r.text->isEmpty() && r.text->size() < r.least)
                return r.failure;
            blankIfEmpty(*r.text);
            break;
        case Rule::NotAfterToday:
            if (*r.date > today)
                return r.failure;
            break;
        case Rule::Mail:
            if (!plausibleMail(*r.text))
                return r.failure;
            break;
        }
    }
    return std::nullopt;
}

}  // namespace masterdata
