#include "queries/member_query_data.h"

#include "db/database.h"
#include "ui/criteria.h"

namespace queries {

std::vector<QStringList> memberQueryRows(db::Database& db, const MemberQuery& q, const QString& orderBy)
{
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
    auto st = db.prepare(QStringLiteral("SELECT 编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, "
                                        "邮编, 爱好, 补充, 等级 FROM 会员资料") +
                         where.where() + orderBy);
    where.bind(st);
    std::vector<QStringList> rows;
    while (st.step()) {
        QStringList row;
        for (int c = 0; c < 17; ++c)
            row << st.text(c).trimmed();
        rows.push_back(row);
    }
    return rows;
}

const ui::SortChoices& memberQuerySorts()
{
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
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.currency(1);
}

const ui::ExportLayout& memberQueryExportLayout()
{
    using P = ui::ExportLayout::Property;
    static const ui::ExportLayout layout = ui::simpleLayout(
        QStringLiteral("会员基本情况查询浏览表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("单位"),
         QStringLiteral("职业"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
         QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"), QStringLiteral("资料补充"),
         QStringLiteral("信用等级")},
        {{{0, 4}, P::Text}, {{6, 11}, P::Text}, {{13, 16}, P::Text}, {{0, 4}, P::Width, 7.2}, {{5, 5}, P::Date},
         {{5, 5}, P::Width, 11.5}, {{6, 11}, P::Width, 15.5}, {{12, 12}, P::Date}, {{12, 12}, P::Width, 11.5},
         {{13, 15}, P::Width, 19}, {{16, 16}, P::Width, 7}});
    return layout;
}

}  // namespace queries
