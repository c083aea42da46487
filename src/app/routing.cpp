#include "app/routing.h"

#include "app/main_window.h"
#include "core/session.h"
#include "app/window_registry.h"
#include "ui/desktop.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

using db::lookup::Check;

std::vector<Route> buildRoutes()
{
    // The checks of every command that works on sales data, in the order
    // their messages must come.
    const std::vector<Check> six = {Check::Hyzl, Check::Ygzl, Check::Ywbm, Check::Spzl, Check::Xsbm, Check::Xffs};
    const std::vector<Check> none;

    return {
        // 资料录入
        {u"ZldlKh"_s, u"会员"_s, none, u"FrmHyzl"_s},
        // The contact records: no checks from the menu, all six from the toolbar.
        {u"ZldlLx"_s, {}, none, u"FrmHylx"_s},
        {{}, u"会联"_s, six, u"FrmHylx"_s},
        {u"ZldlYw"_s, u"员工"_s, none, u"FrmXszl"_s},
        {u"ZldlHw"_s, u"商品"_s, none, u"FrmSpqk"_s},
        {u"ZldlYs"_s, u"会预"_s, six, u"FrmHwyd"_s},
        {u"ZldlXs"_s, u"销售"_s, six, u"FrmSpxs"_s},
        {u"XsBmSd"_s, {}, none, u"FrmXsBm"_s},

        // 资料查询
        {u"ZlfdHy"_s, {}, {Check::Hyzl}, u"FrmFdhy"_s},
        {u"ZlfdXy"_s, {}, {Check::Hyzl}, u"FrmFdxy"_s},
        {u"ZlfdZh"_s, {}, {Check::Hyzl}, u"FrmFdzj"_s},
        {u"ZlfdSp"_s, {}, {Check::Spzl}, u"FrmFdsp"_s},
        {u"ZlfdYg"_s, {}, {Check::Ygzl}, u"FrmFdyg"_s},
        {u"ZlfdXf"_s, u"消费金额"_s, six, u"FrmXfJe"_s},
        {u"ZlfdMx"_s, u"消费情况"_s, six, u"FrmFdxf"_s},
        {u"ZlfdSx"_s, u"销售额"_s, six, u"FrmFdsx"_s},
        {u"ZlSxMx"_s, u"销售明细"_s, six, u"FrmXfMx"_s},
        {u"ZlXsSk"_s, u"销售收款"_s, six, u"FrmXsSk"_s},
        {u"ZlfdYj"_s, u"员工业绩"_s, six, u"FrmYgyj"_s},
        {u"ZlfdSr"_s, u"生日查询"_s, {Check::Hyzl, Check::Ygzl}, u"FrmSrcx"_s},
        {u"ZlfdYd"_s, u"预订查询"_s, six, u"FrmFddd"_s},
        // The contact query: 会员资料 alone from the menu, all six from the toolbar.
        {u"ZlfdLx"_s, {}, {Check::Hyzl}, u"FrmFdlx"_s},
        {{}, u"联系查询"_s, six, u"FrmFdlx"_s},
        {.command = u"ZlTxXs"_s, .window = u"FrmTxYd"_s, .gated = true},
        {.command = u"ZlTxSr"_s, .window = u"FrmTxSr"_s, .gated = true},
        {.command = u"ZlTxHy"_s, .window = u"FrmTxlx"_s, .gated = true},

        // 系统管理
        {u"XtwhData"_s, u"备份"_s, none, u"Frmcopy"_s},
        {u"XtwhQk"_s, {}, none, u"FrmDele"_s},
        {u"XtwhDr"_s, {}, none, u"FrmFjdr"_s},
        {u"XtwhPass"_s, {}, none, u"Frmmmwh"_s},
        {.command = u"XtwhHyzj"_s,
         .window = u"FrmHyzj"_s,
         .question = u"本功能是登录有充值卡会员的资金充值信息，继续吗？"_s},
        {u"XtwhHd"_s, {}, none, u"FrmKhds"_s},
        {u"XtwhHyYh"_s, {}, none, u"FrmXfPl"_s},
        {u"XtwhSp"_s, {}, none, u"FrmHwds"_s},
        {u"XtwhYh"_s, {}, none, u"FrmYhzl"_s},
        {u"SpZjLx"_s, {}, none, u"FrmZjLx"_s},
        {u"XtwhSpsj"_s, {}, none, u"FrmSpsj"_s},
        {u"XtwhPi"_s, {}, none, u"FrmJczl"_s},

        // 系统说明
        {.command = u"XtsmCz"_s, .window = helpWindowName(), .kind = RouteKind::Help},
        {u"AboutCj"_s, {}, none, u"frmAbout"_s},
        {.command = u"LbNrSpLl"_s, .kind = RouteKind::Sample, .sample = SampleKind::Goods},
        {.command = u"LbNrYgLl"_s, .kind = RouteKind::Sample, .sample = SampleKind::Employees},
        {.command = u"LbNrLl"_s, .kind = RouteKind::Sample, .sample = SampleKind::Members},

        {.command = u"XExit"_s, .key = u"退出"_s, .kind = RouteKind::Exit},
    };
}

QHash<QString, CommandGate>& gates()
{
    static QHash<QString, CommandGate> g;
    return g;
}

// Every failure is silent: without a folder to write to or a program to
// open the workbook, the command simply does nothing.
void openSample(SampleKind kind)
{
    ui::WaitCursor wait;
    const QString path = samplePath(core::session().dataDir, kind);
    // A copy left from an earlier time still shows the layout.
    if (!writeSampleWorkbook(path, kind) && !QFileInfo(path).isFile())
        return;
    ui::openWithDefaultProgram(path);
}

void run(MdiFcjhy& main, const Route& route, bool fromMenu)
{
    if (!route.question.isEmpty() && !ui::msgbox::question(route.question))
        return;
    for (Check check : route.checks)
        if (!ui::runCheck(check))
            return;

    switch (route.kind) {
    case RouteKind::Exit:
        main.XExit_Click();
        return;
    case RouteKind::Sample:
        openSample(route.sample);
        return;
    case RouteKind::Help:
        // No topic: the program's own help, not that of some window.
        main.open(route.window);
        return;
    case RouteKind::Window:
        break;
    }

    if (route.gated) {
        const CommandGate gate = gates().value(route.command.isEmpty() ? route.key : route.command);
        if (!gate || !gate())
            return;
    }
    // A window not built yet: locking would leave the menus dead.
    if (!hasWindow(route.window))
        return;
    main.LockMainMenu();
    // The menu shows the hourglass while the window loads; the toolbar does not.
    std::optional<ui::WaitCursor> wait;
    if (fromMenu)
        wait.emplace();
    main.open(route.window);
}

}  // namespace

const std::vector<Route>& routes()
{
    static const std::vector<Route> r = buildRoutes();
    return r;
}

const Route* routeForCommand(const QString& command)
{
    if (command.isEmpty())
        return nullptr;
    for (const Route& r : routes())
        if (r.command == command)
            return &r;
    return nullptr;
}

const Route* routeForKey(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    for (const Route& r : routes())
        if (r.key == key)
            return &r;
    return nullptr;
}

QString helpWindowName()
{
    return u"FrmHelp"_s;
}

void setCommandGate(const QString& command, CommandGate gate)
{
    if (gate)
        gates().insert(command, std::move(gate));
    else
        gates().remove(command);
}

void runCommand(MdiFcjhy& main, const QString& command)
{
    if (const Route* r = routeForCommand(command))
        run(main, *r, true);
}

void runToolbarKey(MdiFcjhy& main, const QString& key)
{
    if (const Route* r = routeForKey(key))
        run(main, *r, false);
}

}  // namespace app
