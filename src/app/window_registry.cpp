/*
 * Holds a name-to-factory hash of windows and fills it from a table built once. registerWindows
 * walks the table three ways: every row with a class registers a factory under its window name;
 * the login window gets its reminder checks; and every row with a gate has that gate attached to
 * its menu command by the row's name. createWindow then builds a fresh widget for a name, or gives
 * nullptr when nothing is registered. The table itself is shared with the menu bar, toolbar and
 * routes, so its row order is menu order.
 */
#include "app/window_registry.h"

#include "app/login_window.h"
#include "app/routing.h"
#include "app/window_table.h"
#include "app/operator_window.h"
#include "help/about_window.h"
#include "help/background_window.h"
#include "help/help_window.h"
#include "maintenance/backup_window.h"
#include "maintenance/purge_window.h"
#include "maintenance/branch_import_window.h"
#include "maintenance/migration_window.h"
#include "maintenance/worksheet_import_window.h"
#include "masterdata/batch_methods_window.h"
#include "masterdata/department_window.h"
#include "masterdata/employee_window.h"
#include "masterdata/goods_window.h"
#include "masterdata/member_methods_window.h"
#include "masterdata/member_window.h"
#include "masterdata/methods_window.h"
#include "masterdata/parameters_window.h"
#include "masterdata/price_window.h"
#include "masterdata/shop_window.h"
#include "queries/credit_query_window.h"
#include "queries/employee_query_window.h"
#include "queries/fund_statement_window.h"
#include "queries/goods_query_window.h"
#include "queries/member_consumption_window.h"
#include "queries/member_query_window.h"
#include "queries/period_query_windows.h"
#include "queries/sales_query_windows.h"
#include "relations/birthday_query_window.h"
#include "relations/contact_query_window.h"
#include "relations/contact_window.h"
#include "relations/mail_window.h"
#include "relations/reminder_windows.h"
#include "relations/reminders.h"
#include "sales/deposit_window.h"
#include "sales/preorder_query_window.h"
#include "sales/preorder_window.h"
#include "sales/rebate_window.h"
#include "sales/recent_sales_window.h"
#include "sales/sales_window.h"

#include <QHash>

namespace app {

namespace {
// A function-local static, so the hash is constructed on its first use, before any insert,
// whatever the order in which files are initialised.
QHash<QString, WindowFactory>& registry()
{
    static QHash<QString, WindowFactory> r;
    return r;
}

// One plain function per window class, matching WindowEntry::make's pointer type; it is converted
// to a WindowFactory when registered.
template <class W>
QWidget* make()
{
    // No parent is given here, so the widget belongs to whoever calls createWindow.
    return new W;
}

using db::lookup::Check;
using relations::Reminder;
using enum Place;

// Rows without a place are items of the menu opened by the last Menu row. Rows with no class
// (titles, separators, Hidden, Sample and the exit) register no window. Toolbar slots do not
// follow table order. For example, 会预 (slot 6) is listed before 销售 (slot 4), but the bar sorts by
// slot, so 销售 shows first. FrmHylx and FrmFdlx each appear in two rows, with different checks but
// the same class.
std::vector<WindowEntry> buildTable()
{
    // The checks of every command that works on sales data, in the order
    // their messages must come.
    const std::vector<Check> six = {Check::Hyzl, Check::Ygzl, Check::Ywbm, Check::Spzl, Check::Xsbm, Check::Xffs};
    using B = ToolbarButton;
    using S = QStyle;

    // Beside each class, the header it lives in.
    return {
        {.place = Menu, .name = "Zldl", .caption = u"资料录入(&D)"},
        {.name = "ZldlKh", .caption = u"会员资料登录",
         .window = "FrmHyzl", .make = make<masterdata::FrmHyzl>,  // masterdata/member_window.h
         .button = B{1, u"会员", u"会员资料", S::SP_DirHomeIcon}},
        // The contact records: no checks from the menu, all six from the toolbar.
        {.name = "ZldlLx", .caption = u"会员联系内容编辑",
         .window = "FrmHylx", .make = make<relations::FrmHylx>},  // relations/contact_window.h
        {.place = Toolbar, .window = "FrmHylx", .make = make<relations::FrmHylx>, .checks = six,
         .button = B{5, u"会联", u"会员联系信息编辑", S::SP_MessageBoxInformation}},
        {.place = Separator, .name = "Zline0"},
        {.name = "ZldlYw", .caption = u"商店员工资料登录",
         .window = "FrmXszl", .make = make<masterdata::FrmXszl>,  // masterdata/employee_window.h
         .button = B{2, u"员工", u"员工资料", S::SP_FileDialogContentsView}},
        {.place = Separator, .name = "Zline1"},
        {.name = "ZldlHw", .caption = u"商品信息登录编辑",
         .window = "FrmSpqk", .make = make<masterdata::FrmSpqk>,  // masterdata/goods_window.h
         .button = B{3, u"商品", u"商品资料登录", S::SP_FileIcon}},
        {.place = Separator, .name = "Zline2"},
        {.name = "ZldlYs", .caption = u"会员预购商品登录",
         .window = "FrmHwyd", .make = make<sales::FrmHwyd>,  // sales/preorder_window.h
         .checks = six, .button = B{6, u"会预", u"会员预订商品信息", S::SP_FileDialogNewFolder}},
        {.name = "ZldlXs", .caption = u"会员购物情况登录",
         .window = "FrmSpxs", .make = make<sales::FrmSpxs>,  // sales/sales_window.h
         .checks = six, .button = B{4, u"销售", u"商品销售信息", S::SP_DialogApplyButton, true}},
        {.place = Separator, .name = "Zline3"},
        {.name = "XsBmSd", .caption = u"销售部门设定",
         .window = "FrmXsBm", .make = make<masterdata::FrmXsBm>},  // masterdata/department_window.h

        {.place = Menu, .name = "Zlfd", .caption = u"资料查询(&F)"},
        {.name = "ZlfdHy", .caption = u"会员个人资料查询",
         .window = "FrmFdhy", .make = make<queries::FrmFdhy>,  // queries/member_query_window.h
         .checks = {Check::Hyzl}},
        {.name = "ZlfdXy", .caption = u"会员消费欠款查询",
         .window = "FrmFdxy", .make = make<queries::FrmFdxy>,  // queries/credit_query_window.h
         .checks = {Check::Hyzl}},
        {.name = "ZlfdZh", .caption = u"会员帐户结余查询",
         .window = "FrmFdzj", .make = make<queries::FrmFdzj>,  // queries/fund_statement_window.h
         .checks = {Check::Hyzl}},
        {.place = Separator, .name = "FdLine1"},
        {.name = "ZlfdSp", .caption = u"商品信息资料查询",
         .window = "FrmFdsp", .make = make<queries::FrmFdsp>,  // queries/goods_query_window.h
         .checks = {Check::Spzl}},
        {.place = Separator, .name = "FdLine6"},
        {.name = "ZlfdYg", .caption = u"员工个人信息查询",
         .window = "FrmFdyg", .make = make<queries::FrmFdyg>,  // queries/employee_query_window.h
         .checks = {Check::Ygzl}},
        {.place = Separator, .name = "FdLine3"},
        {.place = Hidden, .name = "ZlfdXs", .caption = u"商品销售数量金额查询"},
        {.name = "ZlfdXf", .caption = u"会员消费金额查询",
         .window = "FrmXfJe", .make = make<queries::FrmXfJe>,  // queries/period_query_windows.h
         .checks = six, .button = B{8, u"消费金额", u"会员消费金额查询", S::SP_FileDialogDetailedView, true}},
        {.name = "ZlfdMx", .caption = u"会员消费情况查询",
         .window = "FrmFdxf", .make = make<queries::FrmFdxf>,  // queries/member_consumption_window.h
         .checks = six, .button = B{9, u"消费情况", u"会员消费情况查询", S::SP_FileDialogListView}},
        {.name = "ZlfdSx", .caption = u"商品销售额查询",
         .window = "FrmFdsx", .make = make<queries::FrmFdsx>,  // queries/sales_query_windows.h
         .checks = six, .button = B{10, u"销售额", u"商品销售额查询", S::SP_FileDialogInfoView}},
        {.name = "ZlSxMx", .caption = u"商品销售明细查询",
         .window = "FrmXfMx", .make = make<queries::FrmXfMx>,  // queries/period_query_windows.h
         .checks = six, .button = B{11, u"销售明细", u"商品销售明细", S::SP_FileLinkIcon}},
        {.name = "ZlXsSk", .caption = u"销售收款情况查询",
         .window = "FrmXsSk", .make = make<queries::FrmXsSk>,  // queries/sales_query_windows.h
         .checks = six, .button = B{12, u"销售收款", u"销售收款查询", S::SP_DialogYesButton}},
        {.name = "ZlfdYj", .caption = u"员工业绩查询",
         .window = "FrmYgyj", .make = make<queries::FrmYgyj>,  // queries/sales_query_windows.h
         .checks = six, .button = B{13, u"员工业绩", u"员工业绩查询", S::SP_ArrowUp}},
        {.place = Separator, .name = "FdLine7"},
        {.name = "ZlfdSr", .caption = u"生日查询",
         .window = "FrmSrcx", .make = make<relations::FrmSrcx>,  // relations/birthday_query_window.h
         .checks = {Check::Hyzl, Check::Ygzl}, .button = B{16, u"生日查询", u"生日查询", S::SP_DesktopIcon}},
        {.name = "ZlfdYd", .caption = u"会员预订商品查询",
         .window = "FrmFddd", .make = make<sales::FrmFddd>,  // sales/preorder_query_window.h
         .checks = six, .button = B{15, u"预订查询", u"会员预订查询", S::SP_BrowserReload}},
        // The contact query: 会员资料 alone from the menu, all six from the toolbar.
        {.name = "ZlfdLx", .caption = u"会员联系事项查询",
         .window = "FrmFdlx", .make = make<relations::FrmFdlx>,  // relations/contact_query_window.h
         .checks = {Check::Hyzl}},
        {.place = Toolbar, .window = "FrmFdlx", .make = make<relations::FrmFdlx>, .checks = six,
         .button = B{14, u"联系查询", u"会员联系查询", S::SP_MessageBoxQuestion}},
        {.place = Separator, .name = "FdLine5"},
        // The reminders build their list first and open only when it has rows.
        {.name = "ZlTxXs", .caption = u"会员预订商品提醒",
         .window = "FrmTxYd", .make = make<relations::FrmTxYd>,  // relations/reminder_windows.h
         .gate = [] { return relations::reminderGate(Reminder::Deliveries); }},
        {.name = "ZlTxSr", .caption = u"会员及员工生日提醒",
         .window = "FrmTxSr", .make = make<relations::FrmTxSr>,  // relations/reminder_windows.h
         .gate = [] { return relations::reminderGate(Reminder::Birthdays); }},
        {.name = "ZlTxHy", .caption = u"会员联系提醒",
         .window = "FrmTxlx", .make = make<relations::FrmTxlx>,  // relations/reminder_windows.h
         .gate = [] { return relations::reminderGate(Reminder::Contacts); }},

        {.place = Menu, .name = "Xtwh", .caption = u"系统管理(&X)", .access = Access::Admin},
        {.name = "XtwhData", .caption = u"数据备份",
         .window = "Frmcopy", .make = make<maintenance::Frmcopy>,  // maintenance/backup_window.h
         .button = B{7, u"备份", u"数据备份", S::SP_DialogSaveButton, true}},
        {.name = "XtwhQk", .caption = u"清除以前年度数据",
         .window = "FrmDele", .make = make<maintenance::FrmDele>},  // maintenance/purge_window.h
        {.name = "XtwhDr", .caption = u"导入分店数据",
         .window = "FrmFjdr", .make = make<maintenance::FrmFjdr>},  // maintenance/branch_import_window.h
        {.name = "XtwhQy", .caption = u"数据库迁移",
         .window = "FrmSjqy", .make = make<maintenance::FrmSjqy>},  // maintenance/migration_window.h
        {.place = Separator, .name = "XtLine10"},
        // Also opened at start-up when no operator exists yet.
        {.name = "XtwhPass", .caption = u"密码维护",
         .window = "Frmmmwh", .make = make<Frmmmwh>},  // app/operator_window.h
        {.place = Separator, .name = "XtwhLine"},
        {.name = "XtwhHyzj", .caption = u"会员资金充值",
         .window = "FrmHyzj", .make = make<sales::FrmHyzj>,  // sales/deposit_window.h
         .question = u"本功能是登录有充值卡会员的资金充值信息，继续吗？"},
        {.name = "XtwhHd", .caption = u"会员积点数返利",
         .window = "FrmKhds", .make = make<sales::FrmKhds>},  // sales/rebate_window.h
        {.name = "XtwhHyYh", .caption = u"批量设定会员消费优惠",
         .window = "FrmXfPl", .make = make<masterdata::FrmXfPl>},  // masterdata/batch_methods_window.h
        {.place = Separator, .name = "XtLine"},
        {.name = "XtwhSp", .caption = u"用户系统参数设定",
         .window = "FrmHwds", .make = make<masterdata::FrmHwds>},  // masterdata/parameters_window.h
        {.name = "XtwhYh", .caption = u"用户资料编辑",
         .window = "FrmYhzl", .make = make<masterdata::FrmYhzl>},  // masterdata/shop_window.h
        {.place = Hidden, .name = "SpZjQk", .caption = u"商品折价设定"},
        {.name = "SpZjLx", .caption = u"会员消费方式及折价",
         .window = "FrmZjLx", .make = make<masterdata::FrmZjLx>},  // masterdata/methods_window.h
        {.place = Hidden, .name = "SpZjSd", .caption = u"比例折价设定"},
        {.place = Separator, .name = "Xline10"},
        {.name = "XtwhSpsj", .caption = u"商品售价及点数维护",
         .window = "FrmSpsj", .make = make<masterdata::FrmSpsj>},  // masterdata/price_window.h
        {.place = Separator, .name = "Xline1"},
        {.name = "XtwhPi", .caption = u"更换系统画面",
         .window = "FrmJczl", .make = make<help::FrmJczl>},  // help/background_window.h

        {.place = Menu, .name = "Xtsm", .caption = u"系统说明(&S)"},
        // Also every window's help key, through the window host.
        {.name = "XtsmCz", .caption = u"系统帮助(6.7标准版)",
         .window = "FrmHelp", .make = make<help::FrmHelp>,  // help/help_window.h
         .kind = RouteKind::Help},
        {.place = Separator, .name = "XtLine0"},
        {.name = "AboutCj", .caption = u"关于澄霁会员商店管理系统",
         .window = "frmAbout", .make = make<help::frmAbout>},  // help/about_window.h
        {.place = Separator, .name = "XtLine1"},
        {.name = "LbNrSpLl", .caption = u"商品例表格式内容浏览",
         .kind = RouteKind::Sample, .sample = SampleKind::Goods},
        {.name = "LbNrYgLl", .caption = u"员工例表格式内容浏览",
         .kind = RouteKind::Sample, .sample = SampleKind::Employees},
        {.name = "LbNrLl", .caption = u"会员例表格式内容浏览",
         .kind = RouteKind::Sample, .sample = SampleKind::Members},

        {.place = BarCommand, .name = "XExit", .caption = u"退出系统(&T)", .kind = RouteKind::Exit,
         .button = B{17, u"退出", u"退出系统", S::SP_DialogCloseButton, true}, .access = Access::Always},

        // No menu opens these; other windows do, by name.
        {.place = ByName,  // at start-up
         .window = "frmLogin", .make = make<frmLogin>},  // app/login_window.h
        {.place = ByName,  // from FrmHyzl and FrmFdhy
         .window = "FrmHyKl", .make = make<masterdata::FrmHyKl>},  // masterdata/member_methods_window.h
        {.place = ByName,  // from FrmSpxs
         .window = "FrmHyxf", .make = make<sales::FrmHyxf>},  // sales/recent_sales_window.h
        {.place = ByName,  // from the queries and reminders that send mail
         .window = "FrmMail", .make = make<relations::FrmMail>},  // relations/mail_window.h
        {.place = ByName,  // from the import of the record windows
         .window = "FrmLink", .make = make<maintenance::FrmLink>},  // maintenance/worksheet_import_window.h
    };
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference never
// dangles. The rows point at string literals, which live as long.
const std::vector<WindowEntry>& windowTable()
{
    static const std::vector<WindowEntry> table = buildTable();
    return table;
}

// QHash::insert replaces an earlier factory for the same name. For example, the two FrmHylx rows
// leave one entry holding the same class. An empty factory instead removes the name, after which
// hasWindow is false and createWindow gives nullptr.
void registerWindow(const QString& name, WindowFactory factory)
{
    if (factory)
        registry().insert(name, std::move(factory));
    else
        registry().remove(name);
}

bool hasWindow(const QString& name)
{
    // True exactly when the last registration for the name had a non-empty factory.
    return registry().contains(name);
}

QWidget* createWindow(const QString& name)
{
    // constFind rather than operator[]: a lookup of an unknown name must not insert an empty
    // factory, which would then be called and throw std::bad_function_call.
    auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return nullptr;
    // Each call constructs a new instance; nothing is cached, so two calls give two windows.
    return (*it)();
}

// Every row with a class also names its window, so each registered name is the row's window text.
// All these names are ASCII, which is why they are read as Latin-1.
void registerWindows()
{
    for (const WindowEntry& e : windowTable())
        if (e.make)
            registerWindow(QString::fromLatin1(e.window), e.make);

    // The reminders: their login checks in order; their menu commands build
    // their lists through the gates of the table.
    frmLogin::setReminders({relations::FindSwtx, relations::FindYdtx, relations::FindSRtx});
    // Gates are keyed by the row's command name (ZlTxXs, ZlTxSr, ZlTxHy), not by the window, so
    // they apply to the menu command alone. Only these three rows carry one.
    for (const WindowEntry& e : windowTable())
        if (e.gate)
            setCommandGate(QString::fromLatin1(e.name), e.gate);
}

}  // namespace app
