/*
 * Backs the member window with the 会员资料 table. checkMember trims and validates a MemberRecord and
 * fills its optional blanks before a save; memberGridSql and memberGridRows feed the browse grid,
 * memberValues the window's lists, findMember reads one row, and insertMember and updateMember
 * write one. memberStore carries the table's messages for the shared save, edit and delete flow,
 * and memberSheet with memberExportLayout describe the worksheet export. The credit level is
 * checked only when a row is written: levelValue throws when it is blank.
 */
#include "masterdata/member_data.h"

#include "core/grid_rows.h"
#include "db/database.h"

namespace masterdata {

namespace {

// Four blanks are stored for an empty e-mail when EmptyMail::FourBlanks is chosen, which is the
// default.
const QString kMailBlank = QStringLiteral("    ");

}  // namespace

std::optional<ValidationFailure> checkMember(MemberRecord& r, const QDate& today, EmptyMail emptyMail)
{
    // Fields are trimmed before any length check, so "  12345 " counts as 5. Sex, level and the
    // dates are left as they are.
    trimInPlace({&r.name, &r.code, &r.telephone, &r.email, &r.address, &r.employer, &r.identity, &r.postcode,
                 &r.notes, &r.interests, &r.nation, &r.education, &r.occupation});
    using F = MemberField;
    // firstRefusal returns the first rule that fails, in this order, so focus goes to the earliest
    // bad field. The emptyOrAtLeast rules pass an empty field: a telephone of "" passes, "123456"
    // is refused and "1234567" passes.
    if (auto failure = firstRefusal<F>(
            {atLeast(&r.code, 5, F::Code, QStringLiteral("输入会员，会员编码不能少于5位字符"), 5),
             atLeast(&r.name, 2, F::Name, QStringLiteral("输入会员名称，会员名称不能少于2位汉字"), 2),
             atLeast(&r.sex, 1, F::Sex, QStringLiteral("输入会员性别")),
             notAfterToday(r.joined, F::Joined, QStringLiteral("会员入会不能大于系统时间")),
             emptyOrAtLeast(&r.telephone, 7, F::Telephone, QStringLiteral("用户电话号码如果输入时不能小于7位字符"), 7),
             emptyOrAtLeast(&r.postcode, 6, F::Postcode, QStringLiteral("邮编如果输入不能少于六位字符")),
             emptyOrAtLeast(&r.identity, 15, F::Identity, QStringLiteral("身份如果输入不能少于15位字符")),
             emptyOrAtLeast(&r.address, 4, F::Address, QStringLiteral("会员居住地址如果输入不能少于4位字符")),
             mailRule(&r.email, F::Email)},
            today))
        return failure;

    // Blanks are filled only after every check has passed. Telephone, postcode, identity and
    // address stay empty when empty.
    blankIfEmpty(r.email, emptyMail == EmptyMail::FourBlanks ? kMailBlank : kBlank);
    for (QString* s : {&r.employer, &r.notes, &r.interests, &r.education, &r.occupation, &r.nation})
        blankIfEmpty(*s);
    return std::nullopt;
}

QString memberGridSql(MemberSort key, bool descending)
{
    // In MemberSort's order.
    static const char* const columns[] = {"编码", "姓名 COLLATE zh", "学历 COLLATE zh", "职业 COLLATE zh", "入会", "等级"};
    return gridSql(kMemberTable, columns[int(key)], descending);
}

std::vector<QStringList> memberGridRows(db::Database& db, MemberSort key, bool descending)
{
    return core::gridRows(db, memberGridSql(key, descending), kMemberTable.columnCount);
}

QStringList memberValues(db::Database& db, const QString& column)
{
    // Only the window's own column names arrive here.
    return core::distinctValues(db, QStringLiteral("会员资料"), column);
}

std::optional<MemberRecord> findMember(db::Database& db, const QString& code)
{
    MemberRecord r;
    // The statement reads kMemberTable's columns: 0 to 6 through readLeadingColumns, then 7 单位
    // through 16 等级 by index.
    const bool found = findRow(db, kMemberTable, code, [&r](db::Statement& st) {
        readLeadingColumns(st, r);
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
    });
    if (!found)
        return std::nullopt;
    return r;
}

namespace {
// A member without a credit level cannot be written: his credit limit
// depends on it. The old database refused the empty text itself.
QString levelValue(const QString& level)
{
    // A blank or all-space level throws while the arguments are bound, so no row is written.
    // Otherwise the level is stored trimmed: " B " becomes "B".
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
    // A new member gets 消费 from Currency() and 时间 set to the given day.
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
    // The code is bound last for the WHERE clause. 消费 and 时间 are not written.
    st.bindAll(r.name, r.sex, r.nation, r.education, r.birthday, r.identity, r.employer, r.occupation, r.address,
               r.telephone, r.email, r.joined, r.postcode, r.interests, r.notes, levelValue(r.level), r.code);
    st.exec();
}

const RecordStore& memberStore()
{
    // Built on the first call and shared by all later callers.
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

ui::ExportLayout memberSheet(const QString& levelCaption, double dateWidth,
                             std::initializer_list<ui::ExportLayout::ColumnFormat> lastWidths)
{
    using P = ui::ExportLayout::Property;
    // Ranges are 0-based over the 17 captions. Columns 5 (生日) and 12 (加盟) are dates of width
    // dateWidth; the rest of 0 to 16 are text. lastWidths is appended to give the widths not set
    // here.
    std::vector<ui::ExportLayout::ColumnFormat> formats = {
        {{0, 4}, P::Text},         {{6, 11}, P::Text},  {{13, 16}, P::Text},          {{0, 4}, P::Width, 7.2},
        {{5, 5}, P::Date},         {{5, 5}, P::Width, dateWidth}, {{6, 11}, P::Width, 15.5}, {{12, 12}, P::Date},
        {{12, 12}, P::Width, dateWidth}};
    formats.insert(formats.end(), lastWidths);
    return ui::simpleLayout(
        QStringLiteral("会员基本情况查询浏览表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("单位"),
         QStringLiteral("职业"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
         QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"), QStringLiteral("资料补充"),
         levelCaption},
        std::move(formats));
}

const ui::ExportLayout& memberExportLayout()
{
    using P = ui::ExportLayout::Property;
    // For the browse grid the level column is titled 信用 and the dates are 12.5 wide. Column 13 is
    // 8 wide, 14 and 15 are 19, and 16 is 4.5.
    static const ui::ExportLayout layout = memberSheet(
        QStringLiteral("信用"), 12.5, {{{13, 13}, P::Width, 8}, {{14, 15}, P::Width, 19}, {{16, 16}, P::Width, 4.5}});
    return layout;
}

}  // namespace masterdata
