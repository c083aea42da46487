/*
 * Draws the member's fund statement page by page on a print surface, in millimetres. Each page
 * repeats the numbered title, the member and period, a ruled table and the shop's details and
 * balance at the foot. The table is then filled with that page's share of the movements.
 */
#include "queries/statement_layout.h"

#include "ui/print_surface.h"

#include <utility>

namespace queries {

namespace {

const ui::PrintFont kTextFont{8, false, false};
const ui::PrintFont kStatementTitleFont{10, true, false};
const ui::PrintFont kStatementHeaderFont{9, false, false};

}  // namespace

void PrintZjDz(ui::PrintSurface& s, const FundStatement& st)
{
    const int n = int(st.rows.size());
    // Number of pages needed for n movements at kStatementRows each.
    const int pages = ui::pageCount(n, kStatementRows);
    // Left and right edges of the four columns, in mm; the vertical rules below use the same
    // edges.
    const std::pair<double, double> columns[] = {{20, 39}, {39, 52}, {52, 78}, {78, 104}};
    const QString headers[] = {QStringLiteral("时    间"), QStringLiteral("摘  要"), QStringLiteral("存入金额"),
                               QStringLiteral("消费金额")};
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            s.newPage();
        s.setFont(kStatementTitleFont);
        const QString title = ui::numberedTitle(QStringLiteral("会员资金使用对帐单"), page, pages);
        // Centres the title within a 115 mm width shifted 5 mm to the right.
        s.text((115 - s.textWidth(title)) / 2 + 5, 6, title);
        s.setFont(kTextFont);
        s.text(20, 11, QStringLiteral("会员姓名：") + st.memberName);
        s.text(20, 15, QStringLiteral("资金使用期间：") + st.period);
        s.line(20, 18, 104, 18);
        // Thirty-six rules at y = 23, 27, … 163 close the header band (18 to 23) and 35 row bands,
        // one per kStatementRows.
        for (int i = 1; i <= 36; ++i)
            s.line(20, 4 * i + 19, 104, 4 * i + 19);
        for (double x : {20, 39, 52, 78, 104})
            s.line(x, 18, x, 163);
        s.setFont(kStatementHeaderFont);
        for (int c = 0; c < 4; ++c)
            ui::textCentred(s, columns[c].first, columns[c].second, 19, headers[c]);
        s.setFont(kTextFont);
        s.text(20, 164, QStringLiteral("商店名称：") + st.shopName);
        s.text(20, 167, QStringLiteral("税务登记：") + st.taxNumber);
        s.text(74, 167, QStringLiteral("电话：") + st.shopPhone);
        s.text(20, 170, QStringLiteral("商店地址：") + st.shopAddress);
        s.text(74, 170, QStringLiteral("资金结余：") + st.balance);
        // Index of the page's first movement: page 2 starts at index 35.
        const int first = (page - 1) * kStatementRows;
        // Stops at 35 rows or at the last movement, so the final page can be partly filled.
        for (int i = 1; i <= kStatementRows && first + i <= n; ++i) {
            const StatementRow& r = st.rows[size_t(first + i - 1)];
            // Row i is drawn at 4i + 20, 1 mm below its band's top rule at 4i + 19: row 1 at 24,
            // row 35 at 160.
            const double y = 4 * i + 20;
            s.text(21, y, r.date);
            s.text(40, y, r.description.trimmed());
            ui::textRight(s, 77, y, r.deposited.format(u"#,##0.00"));
            ui::textRight(s, 103, y, r.spent.format(u"#,##0.00"));
        }
    }
    // Ends the surface once, after every page.
    s.end();
}

}  // namespace queries
