/*
 * Turns an EmployeeQuery into a filter over the employee table and returns the matching rows
 * through masterdata::foundRows. It also supplies the employee query window's sort choices and
 * export layout, and the record lookup used when a listed row is clicked.
 */
#include "queries/employee_query_data.h"

#include "db/database.h"
#include "ui/criteria.h"

namespace queries {

std::vector<QStringList> employeeQueryRows(db::Database& db, const EmployeeQuery& q, const QString& orderBy)
{
    // An empty text asks nothing of its field: the employee window never
    // writes a postcode, and those employees must still be found.
    ui::Criteria where;
    // Each query text is paired with its column. Only non-empty texts become LIKE conditions, and
    // the identity card number is not among them.
    const std::pair<const char16_t*, const QString*> texts[] = {
        {u"编码", &q.code},    {u"学历", &q.education}, {u"性别", &q.sex},       {u"民族", &q.nation},
        {u"地址", &q.address}, {u"邮编", &q.postcode},  {u"补充", &q.notes},     {u"信箱", &q.email},
        {u"电话", &q.telephone}, {u"爱好", &q.interests}, {u"姓名", &q.name}};
    for (const auto& [column, text] : texts)
        if (!text->isEmpty())
            where.like(QString::fromUtf16(column), *text);
    where.dateRange(QStringLiteral("生日"), q.bornFrom, q.bornTo).dateRange(QStringLiteral("加盟"), q.joinedFrom, q.joinedTo);
    return masterdata::foundRows(db, masterdata::kEmployeeTable, where, orderBy);
}

// The first statement only tests for the employee. No row, or a NULL 补充, gives nothing. Only then
// is the full record read with findEmployee, which is a second query.
std::optional<masterdata::EmployeeRecord> listedEmployee(db::Database& db, const QString& code)
{
    auto st = db.prepare(QStringLiteral("SELECT 补充 FROM 员工资料 WHERE 编码 = ?"));
    st.bind(1, code);
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return masterdata::findEmployee(db, code);
}

// Each entry holds the caption, the column and the collation. Names and descriptive fields sort by
// pinyin, while the code and the dates keep stored order.
const ui::SortChoices& employeeQuerySorts()
{
    static const ui::SortChoices sorts = {{QStringLiteral("编码"), QStringLiteral("编码"), ui::Collation::Stored},
                                      {QStringLiteral("名称"), QStringLiteral("姓名"), ui::Collation::Pinyin},
                                      {QStringLiteral("性别"), QStringLiteral("性别"), ui::Collation::Pinyin},
                                      {QStringLiteral("民族"), QStringLiteral("民族"), ui::Collation::Pinyin},
                                      {QStringLiteral("学历"), QStringLiteral("学历"), ui::Collation::Pinyin},
                                      {QStringLiteral("生日"), QStringLiteral("生日"), ui::Collation::Stored},
                                      {QStringLiteral("加盟时间"), QStringLiteral("加盟"), ui::Collation::Stored},
                                      {QStringLiteral("兴趣爱好"), QStringLiteral("爱好"), ui::Collation::Pinyin}};
    return sorts;
}

// The 14 titles match the grid's 14 columns. Properties apply to column ranges: columns 0–4 are
// text of width 7.2, and columns 5 (生日) and 10 (加盟) are dates of width 11.5. Column 6, the
// identity card number, is text of width 15.5.
const ui::ExportLayout& employeeQueryExportLayout()
{
    using P = ui::ExportLayout::Property;
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("员工基本情况查询浏览统计表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("地址"),
         QStringLiteral("电话"), QStringLiteral("信箱"), QStringLiteral("加盟"), QStringLiteral("邮编"),
         QStringLiteral("爱好"), QStringLiteral("资料补充")},
        {{{0, 4}, P::Text}, {{6, 9}, P::Text}, {{11, 13}, P::Text}, {{0, 4}, P::Width, 7.2}, {{5, 5}, P::Date},
         {{5, 5}, P::Width, 11.5}, {{6, 9}, P::Width, 15.5}, {{10, 10}, P::Date}, {{10, 10}, P::Width, 11.5},
         {{11, 11}, P::Width, 8.5}, {{12, 13}, P::Width, 17.5}});
    return layout;
}

}  // namespace queries
