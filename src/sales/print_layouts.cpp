/*
 * Draws the till's two sales bills on a PrintSurface in millimetres. Each function splits the
 * bill's lines into pages of kFullBillLines or kShortBillLines. Every page repeats the shop name,
 * a title numbered with the page and page count, the member and bill details, the table frame and
 * the footer, and then fills in that page's slice of lines. The total is drawn once after the page
 * loop, followed by one call to s.end().
 */
#include "sales/print_layouts.h"

#include "ui/print_surface.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace sales {

using ui::PrintFont;
using ui::PrintSurface;

namespace {

const PrintFont kShopFont{7, false, true};
const PrintFont kBillTitleFont{9, true, false};
const PrintFont kTextFont{8, false, false};

// Received and change amounts are printed with two decimals and no separators.
QString plain(Currency value)
{
    return value.format(u"0.00");
}

}  // namespace

void PrintXsQd(PrintSurface& s, const PrintedBill& b)
{
    const int n = int(b.lines.size());
    const int pages = ui::pageCount(n, kFullBillLines);
    const QString title = QStringLiteral("商品销售清单");
    // The left and right x of each column, matching the vertical rules drawn at 7, 27, 39, 49, 61,
    // 75 and 95.
    const std::pair<double, double> columns[] = {{7, 27}, {27, 39}, {39, 49}, {49, 61}, {61, 75}, {75, 95}};
    const QString headers[] = {QStringLiteral("商品名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                               QStringLiteral("数量"), QStringLiteral("售价"), QStringLiteral("金额")};
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            s.newPage();
        s.setFont(kShopFont);
        ui::textRight(s, 95, 0, b.shopName);
        s.setFont(kBillTitleFont);
        // Centres the title across 4 to 84 mm: a 20 mm title starts at 4 + 30 = 34.
        s.text(4 + (80 - s.textWidth(title)) / 2, 3, ui::numberedTitle(title, page, pages));
        s.setFont(kTextFont);
        s.text(7, 3, QStringLiteral("客户编码：") + b.memberCode);
        s.text(7, 6, QStringLiteral("客户姓名：") + b.memberName);
        s.text(7, 9, QStringLiteral("电话：") + b.memberPhone);
        s.text(7, 12, QStringLiteral("客户地址：") + b.memberAddress);
        ui::textRight(s, 95, 3, b.billNumber);
        ui::textRight(s, 95, 6, QStringLiteral("销时：") + b.saleDate);
        ui::textRight(s, 95, 9, QStringLiteral("经办：") + b.employeeName);
        // Eight rules 4 mm apart, from 15 to 43, give seven rows: the header row and six line
        // rows.
        for (double y = 15; y <= 43; y += 4)
            s.line(7, y, 95, y);
        for (double x : {7, 27, 39, 49, 61, 75, 95})
            s.line(x, 15, x, 43);
        for (int c = 0; c < 6; ++c)
            ui::textCentred(s, columns[c].first, columns[c].second, 16, headers[c]);
        s.text(7, 44, QStringLiteral("地址：") + b.shopAddress + QStringLiteral("   电话：") + b.shopPhone);
        s.text(7, 47, QStringLiteral("收款金额") + plain(b.received) + QStringLiteral("        找付金额") + plain(b.change));
        const QString sign = QStringLiteral("客户签字：");
        // The label ends short of the right margin by the width of 客户签, which leaves a gap for the
        // signature.
        s.text(95 - s.textWidth(sign) - s.textWidth(QStringLiteral("客户签")), 47, sign);
        s.text(7, 50, QStringLiteral("说明：") + b.remark);
        const int first = (page - 1) * kFullBillLines;
        for (int i = 1; i <= kFullBillLines && first + i <= n; ++i) {
            const PrintedLine& l = b.lines[size_t(first + i - 1)];
            // Line i sits in table row i: i = 1 at y 20, i = 6 at y 40.
            const double y = 16 + 4 * i;
            // Text starts 1 mm inside the left rule, and numbers end 1 mm before the right rule.
            s.text(8, y, l.name.trimmed());
            s.text(28, y, l.guige.trimmed());
            s.text(40, y, l.unit.trimmed());
            ui::textRight(s, 60, y, l.quantity.format(u"####0.00"));
            ui::textRight(s, 74, y, l.price.format(u"####0.00"));
            ui::textRight(s, 94, y, l.amount.format(u"#######0.00"));
        }
    }
    // The total sits in the table's last row; when the last page's lines
    // reach that row it gets a page of its own.
    if (s.currentY() >= 40)
        s.newPage();
    s.setFont(kTextFont);
    ui::textCentred(s, 7, 27, 40, QStringLiteral("合  计"));
    ui::textRight(s, 94, 40, b.total.format(u"##,###,###0.00"));
    s.end();
}

void PrintXsQd2(PrintSurface& s, const PrintedBill& b)
{
    const int n = int(b.lines.size());
    const int pages = ui::pageCount(n, kShortBillLines);
    // c carries the last page's footer offset past the loop, where the total is drawn.
    double c = 4;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            s.newPage();
        s.setFont(kShopFont);
        ui::textRight(s, 55, 0, b.shopName);
        s.setFont(kBillTitleFont);
        const QString title = QStringLiteral("销售清单");
        s.text(8 + (48 - s.textWidth(title)) / 2, 5, ui::numberedTitle(title, page, pages));
        s.setFont(kTextFont);
        s.text(0, 3, QStringLiteral("编码：") + b.memberCode);
        s.text(0, 6, QStringLiteral("姓名：") + b.memberName);
        s.text(0, 9, QStringLiteral("时间：") + b.saleDate);
        s.text(0, 12, QStringLiteral("票号：") + b.billNumber);
        s.line(0, 16, 52, 16);
        s.line(0, 20, 52, 20);
        for (double x : {0, 20, 32, 52})
            s.line(x, 16, x, 20);
        ui::textCentred(s, 0, 20, 17, QStringLiteral("商品名称"));
        ui::textCentred(s, 20, 32, 17, QStringLiteral("数量"));
        ui::textCentred(s, 32, 52, 17, QStringLiteral("金额"));
        const int first = (page - 1) * kShortBillLines;
        // The last page may hold fewer lines: 30 lines give 27 on page 1 and 3 on page 2; with no
        // lines, onPage is 0.
        const int onPage = std::min(kShortBillLines, n - first);
        for (int i = 1; i <= onPage; ++i) {
            const PrintedLine& l = b.lines[size_t(first + i - 1)];
            s.text(1, 17 + 4 * i, l.name.trimmed());
            ui::textRight(s, 31, 17 + 4 * i, l.quantity.format(u"####0.00"));
            ui::textRight(s, 51, 17 + 4 * i, l.amount.format(u"#######0.00"));
            s.line(0, 20 + 4 * i, 52, 20 + 4 * i);
            for (double x : {0, 20, 32, 52})
                s.line(x, 16 + 4 * i, x, 20 + 4 * i);
        }
        // c is 4 mm per line on this page plus one row. Three lines give c = 16, so the total goes
        // at y 32, below the last line at 29. A full page gives c = 112 and puts the remark at
        // 140, the height of kShortBillPage.
        c = 4.0 * (std::max(onPage, 0) + 1);
        s.text(0, c + 19, QStringLiteral("收款金额") + plain(b.received) + QStringLiteral("     找付金额") + plain(b.change));
        s.text(0, c + 22, QStringLiteral("电话：") + b.shopPhone);
        s.text(0, c + 25, QStringLiteral("地址：") + b.shopAddress);
        s.text(0, c + 28, QStringLiteral("说明：") + b.remark);
    }
    // Drawn after the loop only, so it appears on the last page using that page's c.
    s.text(0, c + 16, QStringLiteral(" 合  计"));
    ui::textRight(s, 51, c + 16, b.total.format(u"##,###,###0.00"));
    s.end();
}

}  // namespace sales
