#include "masterdata/employee_data.h"

#include "core/grid_rows.h"
#include "db/database.h"

namespace masterdata {

namespace {
const QString kMailBlank = QStringLiteral("    ");
const char* const kColumns = "编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充";
}  // namespace

std::optional<EmployeeFailure> checkEmployee(EmployeeRecord& r, const QDate& today, bool checkCode)
{
    trimInPlace({&r.name, &r.code, &r.telephone, &r.email, &r.address, &r.identity, &r.notes, &r.interests,
                 &r.nation, &r.education});
    if (r.postcode)
        *r.postcode = r.postcode->trimmed();

    if (checkCode && r.code.size() < 5)
        return EmployeeFailure{QStringLiteral("输入员工，员工编码不能少于5位字符"), EmployeeField::Code, 5};
    if (r.name.size() < 2)
        return EmployeeFailure{QStringLiteral("输入员工名称，员工名称不能少于2位汉字"), EmployeeField::Name, 2};
    if (r.sex.trimmed().isEmpty())
        return EmployeeFailure{QStringLiteral("输入员工性别"), EmployeeField::Sex};
    if (r.joined > today)
        return EmployeeFailure{QStringLiteral("员工加盟不能大于系统时间"), EmployeeField::Joined};

    if (r.telephone.size() >= 1 && r.telephone.size() <= 6)
        return EmployeeFailure{QStringLiteral("用户电话号码如果输入时不能小于7位字符"), EmployeeField::Telephone, 7};
    blankIfEmpty(r.telephone);
    if (r.postcode) {
        if (r.postcode->size() >= 1 && r.postcode->size() <= 5)
            return EmployeeFailure{QStringLiteral("邮编如果输入不能少于六位字符"), EmployeeField::Postcode, 6};
        blankIfEmpty(*r.postcode);
    }
    if (r.identity.size() >= 1 && r.identity.size() <= 14)
        return EmployeeFailure{QStringLiteral("身份证如果输入不能少于15位字符"), EmployeeField::Identity};
    blankIfEmpty(r.identity);
    if (r.address.size() >= 1 && r.address.size() <= 3)
        return EmployeeFailure{QStringLiteral("员工居住地址如果输入不能少于4位字符"), EmployeeField::Address};
    blankIfEmpty(r.address);
    if (!plausibleMail(r.email))
        return EmployeeFailure{QStringLiteral("信箱输入错误"), EmployeeField::Email, 6, true};

    blankIfEmpty(r.email, kMailBlank);
    blankIfEmpty(r.notes);
    blankIfEmpty(r.interests);
    blankIfEmpty(r.education);
    blankIfEmpty(r.nation);
    return std::nullopt;
}

QString employeeGridSql(EmployeeSort key, bool descending)
{
    const char* column = "编码";
    switch (key) {
    case EmployeeSort::Code: column = "编码"; break;
    case EmployeeSort::Name: column = "姓名 COLLATE zh"; break;
    case EmployeeSort::Education: column = "学历 COLLATE zh"; break;
    case EmployeeSort::Joined: column = "加盟"; break;
    case EmployeeSort::Interests: column = "爱好 COLLATE zh"; break;
    }
    return QStringLiteral("SELECT %1 FROM 员工资料 ORDER BY %2%3")
        .arg(QString::fromUtf8(kColumns), QString::fromUtf8(column), descending ? QStringLiteral(" DESC") : QString());
}

std::vector<QStringList> employeeGridRows(db::Database& db, EmployeeSort key, bool descending)
{
    return core::gridRows(db, employeeGridSql(key, descending), 14);
}

QStringList employeeValues(db::Database& db, const QString& column)
{
    return core::distinctValues(db, QStringLiteral("员工资料"), column);
}

QStringList employeeNames(db::Database& db)
{
    return db.texts(QStringLiteral("SELECT 姓名 FROM 员工资料 ORDER BY 姓名 COLLATE zh"));
}

std::optional<EmployeeRecord> findEmployee(db::Database& db, const QString& code)
{
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM 员工资料 WHERE 编码 = ?").arg(QString::fromUtf8(kColumns)));
    st.bind(1, code);
    if (!st.step())
        return std::nullopt;
    EmployeeRecord r;
    r.code = st.text(0);
    r.name = st.text(1);
    r.sex = st.text(2);
    r.nation = st.text(3);
    r.education = st.text(4);
    r.birthday = st.date(5);
    r.identity = st.text(6);
    r.address = st.text(7);
    r.telephone = st.text(8);
    r.email = st.text(9);
    r.joined = st.date(10);
    r.interests = st.text(12);
    r.notes = st.text(13);
    return r;
}

void insertEmployee(db::Database& db, const EmployeeRecord& r)
{
    db.execute(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 爱好, 补充) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               r.code, r.name, r.sex, r.nation, r.education, r.birthday, r.identity, r.address, r.telephone, r.email,
               r.joined, r.interests, r.notes);
}

void updateEmployee(db::Database& db, const EmployeeRecord& r)
{
    const QString set = QStringLiteral("姓名 = ?, 性别 = ?, 民族 = ?, 学历 = ?, 生日 = ?, 身份 = ?, 地址 = ?, 电话 = ?, 信箱 = ?, "
                                       "加盟 = ?, 爱好 = ?, 补充 = ?");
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
