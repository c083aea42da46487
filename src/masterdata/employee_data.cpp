/*
 * Checks, reads, writes and exports rows of the employee table 员工资料. checkEmployee trims an
 * EmployeeRecord, runs its rules in a fixed order and, only when all pass, fills the blanks the
 * table stores for empty optional fields; the employee window checks through it before
 * insertEmployee or updateEmployee. Grid rows come from employeeGridSql through core::gridRows
 * with the 14 columns of kEmployeeTable, and findEmployee fills one record by code. employeeStore
 * and employeeExportLayout are built on first call and then shared.
 */
#include "masterdata/employee_data.h"

#include "core/grid_rows.h"
#include "db/database.h"

namespace masterdata {

namespace {
// Four spaces for an empty e-mail, where the other optional text fields get blankIfEmpty's own
// blank.
const QString kMailBlank = QStringLiteral("    ");
}  // namespace

std::optional<EmployeeFailure> checkEmployee(EmployeeRecord& r, const QDate& today, bool checkCode)
{
    // Trimming first makes the length rules count only the text: "  张三 " becomes "张三", two
    // characters, and passes the name rule.
    trimInPlace({&r.name, &r.code, &r.telephone, &r.email, &r.address, &r.identity, &r.notes, &r.interests,
                 &r.nation, &r.education});
    // Trimmed only when present; an unset postcode reaches its rule as nullptr.
    if (r.postcode)
        *r.postcode = r.postcode->trimmed();
    using F = EmployeeField;
    // firstRefusal gives back the first failing rule in this list, so the order here is the order
    // the operator is told of problems. With checkCode false the code rule is handed nullptr
    // instead of the code.
    if (auto failure = firstRefusal<F>(
            {atLeast(checkCode ? &r.code : nullptr, 5, F::Code, QStringLiteral("输入员工，员工编码不能少于5位字符"), 5),
             atLeast(&r.name, 2, F::Name, QStringLiteral("输入员工名称，员工名称不能少于2位汉字"), 2),
             atLeast(&r.sex, 1, F::Sex, QStringLiteral("输入员工性别")),
             notAfterToday(r.joined, F::Joined, QStringLiteral("员工加盟不能大于系统时间")),
             emptyOrAtLeast(&r.telephone, 7, F::Telephone, QStringLiteral("用户电话号码如果输入时不能小于7位字符"), 7),
             emptyOrAtLeast(r.postcode ? &*r.postcode : nullptr, 6, F::Postcode,
                            QStringLiteral("邮编如果输入不能少于六位字符"), 6),
             emptyOrAtLeast(&r.identity, 15, F::Identity, QStringLiteral("身份证如果输入不能少于15位字符")),
             emptyOrAtLeast(&r.address, 4, F::Address, QStringLiteral("员工居住地址如果输入不能少于4位字符")),
             mailRule(&r.email, F::Email)},
            today))
        return failure;

    // Reached only when no rule refused, so a refused record keeps its fields trimmed but not
    // blank-filled.
    blankIfEmpty(r.email, kMailBlank);
    for (QString* s : {&r.notes, &r.interests, &r.education, &r.nation})
        blankIfEmpty(*s);
    return std::nullopt;
}

QString employeeGridSql(EmployeeSort key, bool descending)
{
    // In EmployeeSort's order.
    static const char* const columns[] = {"编码", "姓名 COLLATE zh", "学历 COLLATE zh", "加盟", "爱好 COLLATE zh"};
    // Indexed by int(key), so the array must stay in EmployeeSort's order and length:
    // EmployeeSort::Joined is 3 and picks "加盟". Text columns sort with COLLATE zh; code and date
    // sort as stored.
    return gridSql(kEmployeeTable, columns[int(key)], descending);
}

std::vector<QStringList> employeeGridRows(db::Database& db, EmployeeSort key, bool descending)
{
    // Each row has kEmployeeTable.columnCount cells, 14.
    return core::gridRows(db, employeeGridSql(key, descending), kEmployeeTable.columnCount);
}

QStringList employeeValues(db::Database& db, const QString& column)
{
    // Distinct stored values of whichever column the caller passes.
    return core::distinctValues(db, QStringLiteral("员工资料"), column);
}

QStringList employeeNames(db::Database& db)
{
    return db.texts(QStringLiteral("SELECT 姓名 FROM 员工资料 ORDER BY 姓名 COLLATE zh"));
}

std::optional<EmployeeRecord> findEmployee(db::Database& db, const QString& code)
{
    EmployeeRecord r;
    // Columns 7 to 10, 12 and 13 are read here; column 11, 邮编, is not, so a found record has no
    // postcode and updateEmployee leaves the stored one untouched.
    const bool found = findRow(db, kEmployeeTable, code, [&r](db::Statement& st) {
        readLeadingColumns(st, r);
        r.address = st.text(7);
        r.telephone = st.text(8);
        r.email = st.text(9);
        r.joined = st.date(10);
        r.interests = st.text(12);
        r.notes = st.text(13);
    });
    if (!found)
        return std::nullopt;
    return r;
}

void insertEmployee(db::Database& db, const EmployeeRecord& r)
{
    // 邮编 is not among the inserted columns.
    db.execute(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 爱好, 补充) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               r.code, r.name, r.sex, r.nation, r.education, r.birthday, r.identity, r.address, r.telephone, r.email,
               r.joined, r.interests, r.notes);
}

void updateEmployee(db::Database& db, const EmployeeRecord& r)
{
    const QString set = QStringLiteral("姓名 = ?, 性别 = ?, 民族 = ?, 学历 = ?, 生日 = ?, 身份 = ?, 地址 = ?, 电话 = ?, 信箱 = ?, "
                                       "加盟 = ?, 爱好 = ?, 补充 = ?");
    // Two statements so that a record without a postcode keeps the stored 邮编. Parameters follow
    // the SET list, with the code last for WHERE.
    if (r.postcode)
        db.execute(QStringLiteral("UPDATE 员工资料 SET ") + set + QStringLiteral(", 邮编 = ? WHERE 编码 = ?"), r.name, r.sex,
                   r.nation, r.education, r.birthday, r.identity, r.address, r.telephone, r.email, r.joined, r.interests,
                   r.notes, *r.postcode, r.code);
    else
        db.execute(QStringLiteral("UPDATE 员工资料 SET ") + set + QStringLiteral(" WHERE 编码 = ?"), r.name, r.sex, r.nation,
                   r.education, r.birthday, r.identity, r.address, r.telephone, r.email, r.joined, r.interests, r.notes,
                   r.code);
}

const RecordStore& employeeStore()
{
    // Built on the first call; every later call returns the same store.
    static const RecordStore store(
        QStringLiteral("员工资料"), QStringLiteral("员工"),
        {.saveQuestion = QStringLiteral("确认保存吗？"),
         .editQuestion = QStringLiteral("确认保存修改内容吗？"),
         .deleteQuestion = QStringLiteral("确认删除吗？"),
         .alreadyStored = QStringLiteral("系统中已有此员工资料，只能修改"),
         .notStoredToEdit = QStringLiteral("系统中没有此员工资料，只能保存不能修改"),
         .notStoredToDelete = QStringLiteral("此员工内容，系统尚未登录，不能删除"),
         .deleteSalesQuestion =
             QStringLiteral("商品销售表中已经登录了该员工的销售信息，如果删除该员工信息，则该员工的历史销售数据的信息，\n\n"
                            "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？")});
    return store;
}

const ui::ExportLayout& employeeExportLayout()
{
    using P = ui::ExportLayout::Property;
    // The ranges index the 14 headers: 0–4 text, 5 and 10 dates, 6–9 and 11–13 text, each range
    // with its width.
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("员工资料查询浏览统计明细表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("家庭住址"),
         QStringLiteral("电话"), QStringLiteral("电子邮件"), QStringLiteral("加盟"), QStringLiteral("邮编"),
         QStringLiteral("爱好"), QStringLiteral("补充")},
        {{{0, 4}, P::Text}, {{0, 4}, P::Width, 8.6}, {{5, 5}, P::Date}, {{5, 5}, P::Width, 12.85},
         {{6, 9}, P::Text}, {{6, 9}, P::Width, 15.6}, {{10, 10}, P::Date}, {{10, 10}, P::Width, 12.85},
         {{11, 13}, P::Text}, {{11, 11}, P::Width, 8.6}, {{12, 13}, P::Width, 15.6}});
    return layout;
}

}  // namespace masterdata
