#include "masterdata/member_data.h"

#include "core/grid_rows.h"
#include "db/database.h"

namespace masterdata {

namespace {

const QString kMailBlank = QStringLiteral("    ");

// Column order of 会员资料 up to 补充, then 等级: the grid shows them so.
const char* const kGridColumns =
    "编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, 补充, 等级";

}  // namespace

std::optional<ValidationFailure> checkMember(MemberRecord& r, const QDate& today, EmptyMail emptyMail)
{
    trimInPlace({&r.name, &r.code, &r.telephone, &r.email, &r.address, &r.employer, &r.identity, &r.postcode,
                 &r.notes, &r.interests, &r.nation, &r.education, &r.occupation});

    if (r.code.size() < 5)
        return ValidationFailure{QStringLiteral("输入会员，会员编码不能少于5位字符"), MemberField::Code, 5};
    if (r.name.size() < 2)
        return ValidationFailure{QStringLiteral("输入会员名称，会员名称不能少于2位汉字"), MemberField::Name, 2};
    if (r.sex.trimmed().isEmpty())
        return ValidationFailure{QStringLiteral("输入会员性别"), MemberField::Sex};
    if (r.joined > today)
        return ValidationFailure{QStringLiteral("会员入会不能大于系统时间"), MemberField::Joined};

    if (r.telephone.size() >= 1 && r.telephone.size() <= 6)
        return ValidationFailure{QStringLiteral("用户电话号码如果输入时不能小于7位字符"), MemberField::Telephone, 7};
    blankIfEmpty(r.telephone);
    if (r.postcode.size() >= 1 && r.postcode.size() <= 5)
        return ValidationFailure{QStringLiteral("邮编如果输入不能少于六位字符"), MemberField::Postcode};
    blankIfEmpty(r.postcode);
    if (r.identity.size() >= 1 && r.identity.size() <= 14)
        return ValidationFailure{QStringLiteral("身份如果输入不能少于15位字符"), MemberField::Identity};
    blankIfEmpty(r.identity);
    if (r.address.size() >= 1 && r.address.size() <= 3)
        return ValidationFailure{QStringLiteral("会员居住地址如果输入不能少于4位字符"), MemberField::Address};
    blankIfEmpty(r.address);
    if (!plausibleMail(r.email))
        return ValidationFailure{QStringLiteral("信箱输入错误"), MemberField::Email, 6, true};

    blankIfEmpty(r.email, emptyMail == EmptyMail::FourBlanks ? kMailBlank : kBlank);
    blankIfEmpty(r.employer);
    blankIfEmpty(r.notes);
    blankIfEmpty(r.interests);
    blankIfEmpty(r.education);
    blankIfEmpty(r.occupation);
    blankIfEmpty(r.nation);
    return std::nullopt;
}

QString memberGridSql(MemberSort key, bool descending)
{
    const char* column = "编码";
    switch (key) {
    case MemberSort::Code: column = "编码"; break;
    case MemberSort::Name: column = "姓名 COLLATE zh"; break;
    case MemberSort::Education: column = "学历 COLLATE zh"; break;
    case MemberSort::Occupation: column = "职业 COLLATE zh"; break;
    case MemberSort::Joined: column = "入会"; break;
    case MemberSort::Level: column = "等级"; break;
    }
    return QStringLiteral("SELECT %1 FROM 会员资料 ORDER BY %2%3")
        .arg(QString::fromUtf8(kGridColumns), QString::fromUtf8(column), descending ? QStringLiteral(" DESC") : QString());
}

std::vector<QStringList> memberGridRows(db::Database& db, MemberSort key, bool descending)
{
    return core::gridRows(db, memberGridSql(key, descending), 17);
}

QStringList memberValues(db::Database& db, const QString& column)
{
    // Only the window's own column names arrive here.
    return core::distinctValues(db, QStringLiteral("会员资料"), column);
}

std::optional<MemberRecord> findMember(db::Database& db, const QString& code)
{
    auto st = db.prepare(QStringLiteral("SELECT %1 FROM 会员资料 WHERE 编码 = ?").arg(QString::fromUtf8(kGridColumns)));
    st.bind(1, code);
    if (!st.step())
        return std::nullopt;
    MemberRecord r;
    r.code = st.text(0);
    r.name = st.text(1);
    r.sex = st.text(2);
    r.nation = st.text(3);
    r.education = st.text(4);
    r.birthday = st.date(5);
    r.identity = st.text(6);
    r.employer = st.text(7);
    r.occupation = st.text(8);
    r.address = st.text(9);
    r.telephone = st.text(10);
    r.email = st.text(11);
    r.joined = st.date(12);
    r.postcode = st.text(13);
    r.interests = st.text(14);
    r.notes = st.text(15);
    r.level = st.text(16);
    return r;
}

namespace {
// A member without a credit level cannot be written: his credit limit
// depends on it. The old database refused the empty text itself.
QString levelValue(const QString& level)
{
    if (level.trimmed().isEmpty())
        throw db::Error(db::kEmptyField, QStringLiteral("字段“等级”不能为空"));
    return level.trimmed();
}
}  // namespace

void insertMember(db::Database& db, const MemberRecord& r, const QDate& today)
{
    auto st = db.prepare(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, "
        "补充, 消费, 时间, 等级) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bindAll(r.code, r.name, r.sex, r.nation, r.education, r.birthday, r.identity, r.employer, r.occupation,
               r.address, r.telephone, r.email, r.joined, r.postcode, r.interests, r.notes, Currency(), today,
               levelValue(r.level));
    st.exec();
}

void updateMember(db::Database& db, const MemberRecord& r)
{
    auto st = db.prepare(QStringLiteral(
        "UPDATE 会员资料 SET 姓名 = ?, 性别 = ?, 民族 = ?, 学历 = ?, 生日 = ?, 身份 = ?, 单位 = ?, 职业 = ?, 地址 = ?, "
        "电话 = ?, 信箱 = ?, 入会 = ?, 邮编 = ?, 爱好 = ?, 补充 = ?, 等级 = ? WHERE 编码 = ?"));
    st.bindAll(r.name, r.sex, r.nation, r.education, r.birthday, r.identity, r.employer, r.occupation, r.address,
               r.telephone, r.email, r.joined, r.postcode, r.interests, r.notes, levelValue(r.level), r.code);
    st.exec();
}

const RecordStore& memberStore()
{
    static const RecordStore store(
        QStringLiteral("会员资料"), QStringLiteral("会员"),
        {.saveQuestion = QStringLiteral("确认保存吗？"),
         .editQuestion = QStringLiteral("确认保存修改内容吗？"),
         .deleteQuestion = QStringLiteral("确认删除吗？"),
         .alreadyStored = QStringLiteral("系统中已有此会员资料，只能修改"),
         .notStoredToEdit = QStringLiteral("系统中没有此会员资料，只能保存不能修改"),
         .notStoredToDelete = QStringLiteral("此会员内容，系统尚未登录，不能删除"),
         .deleteSalesQuestion =
             QStringLiteral("商品销售表中已经登录了该会员的消费信息，如果删除该会员信息，则该会员的历史消费数据的信息，\n\n"
                            "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？")});
    return store;
}

const ui::ExportLayout& memberExportLayout()
{
    using P = ui::ExportLayout::Property;
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("会员基本情况查询浏览表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("单位"),
         QStringLiteral("职业"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
         QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"), QStringLiteral("资料补充"),
         QStringLiteral("信用")},
        {{{0, 4}, P::Text}, {{6, 11}, P::Text}, {{13, 16}, P::Text}, {{0, 4}, P::Width, 7.2}, {{5, 5}, P::Date},
         {{5, 5}, P::Width, 12.5}, {{6, 11}, P::Width, 15.5}, {{12, 12}, P::Date}, {{12, 12}, P::Width, 12.5},
         {{13, 13}, P::Width, 8}, {{14, 15}, P::Width, 19}, {{16, 16}, P::Width, 4.5}});
    return layout;
}

}  // namespace masterdata
