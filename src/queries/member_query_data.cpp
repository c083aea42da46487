/*
 * Serves the member query window with four pieces over the 会员资料 data. These are its rows found by
 * a field criteria, its sort choices, a clicked member's points and its export sheet layout. The
 * window combines its controls into a MemberQuery, and memberQueryRows turns that into a Criteria
 * for masterdata::foundRows.
 */
#include "queries/member_query_data.h"

#include "db/database.h"
#include "masterdata/member_data.h"
#include "ui/criteria.h"

namespace queries {

std::vector<QStringList> memberQueryRows(db::Database& db, const MemberQuery& q, const QString& orderBy)
{
    // Each text field becomes a like condition on its column, and the two date pairs become range
    // conditions on 生日 and 入会.
    ui::Criteria where;
    where.like(QStringLiteral("编码"), q.code)
        .like(QStringLiteral("学历"), q.education)
        .like(QStringLiteral("性别"), q.sex)
        .like(QStringLiteral("民族"), q.nation)
        .like(QStringLiteral("单位"), q.employer)
        .like(QStringLiteral("地址"), q.address)
        .like(QStringLiteral("邮编"), q.postcode)
        .like(QStringLiteral("补充"), q.notes)
        .like(QStringLiteral("信箱"), q.email)
        .like(QStringLiteral("电话"), q.telephone)
        .like(QStringLiteral("职业"), q.occupation)
        .like(QStringLiteral("爱好"), q.interests)
        .like(QStringLiteral("姓名"), q.name)
        .like(QStringLiteral("等级"), q.level)
        .dateRange(QStringLiteral("生日"), q.bornFrom, q.bornTo)
        .dateRange(QStringLiteral("入会"), q.joinedFrom, q.joinedTo);
    return masterdata::foundRows(db, masterdata::kMemberTable, where, orderBy);
}

const ui::SortChoices& memberQuerySorts()
{
    // Each choice holds a caption shown to the user, the column to sort on and its collation.
    // Codes, dates and the level sort as stored, while names and other text sort by pinyin.
    static const ui::SortChoices sorts = {{QStringLiteral("编码"), QStringLiteral("编码"), ui::Collation::Stored},
                                      {QStringLiteral("名称"), QStringLiteral("姓名"), ui::Collation::Pinyin},
                                      {QStringLiteral("性别"), QStringLiteral("性别"), ui::Collation::Pinyin},
                                      {QStringLiteral("民族"), QStringLiteral("民族"), ui::Collation::Pinyin},
                                      {QStringLiteral("学历"), QStringLiteral("学历"), ui::Collation::Pinyin},
                                      {QStringLiteral("职业"), QStringLiteral("职业"), ui::Collation::Pinyin},
                                      {QStringLiteral("生日"), QStringLiteral("生日"), ui::Collation::Stored},
                                      {QStringLiteral("加盟时间"), QStringLiteral("入会"), ui::Collation::Stored},
                                      {QStringLiteral("信用"), QStringLiteral("等级"), ui::Collation::Stored}};
    return sorts;
}

std::optional<Currency> clickedMemberPoints(db::Database& db, const QString& code)
{
    auto st = db.prepare(QStringLiteral("SELECT 补充, 消费 FROM 会员资料 WHERE 编码 = ?"));
    st.bind(1, code);
    // No row, or a NULL 补充, yields nullopt. Otherwise the 消费 column is returned as the points.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.currency(1);
}

const ui::ExportLayout& memberQueryExportLayout()
{
    using P = ui::ExportLayout::Property;
    // Built once from the shared member sheet with the level caption, then widened at columns 13
    // to 15 and narrowed at column 16.
    static const ui::ExportLayout layout = masterdata::memberSheet(
        QStringLiteral("信用等级"), 11.5, {{{13, 15}, P::Width, 19}, {{16, 16}, P::Width, 7}});
    return layout;
}

}  // namespace queries
