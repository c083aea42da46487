/*
 * Tests the main window's menus and toolbar: the full menu tree and button list, which top menus
 * each operator level enables, that every visible command is routed, which table checks each
 * window command runs and in what order, the lock while a child window is open, and the commands
 * with steps of their own (deposit question, reminder gates, help, exit, sample workbooks). The
 * fixture starts the whole program on an empty temporary folder, closes the operator window that
 * start opens and sets level 1. Windows are replaced by registered dummies that count their
 * openings, and files handed to the desktop are recorded instead of opened. TearDown removes both
 * before shutting the program down.
 */
#include "app/main_window.h"
#include "app/routing.h"
#include "core/session.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "app/window_table.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "support/xlsx_reader.h"
#include "ui/desktop.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace Qt::Literals::StringLiterals;
using db::lookup::Check;
using testing_support::MsgBoxScript;

namespace {

// The six checks in the order the longer commands run them; Zjlx is not among them.
const std::vector<Check> kSix = {Check::Hyzl, Check::Ygzl, Check::Ywbm, Check::Spzl, Check::Xsbm, Check::Xffs};

// The refusal of each check and the table it looks at.
QString refusal(Check c)
{
    switch (c) {
    case Check::Hyzl: return QStringLiteral("会员资料没有登录，功能不能使用");
    case Check::Ygzl: return QStringLiteral("员工资料没有登录，功能不能使用");
    case Check::Spzl: return QStringLiteral("商品资料没有登录，功能不能使用");
    case Check::Xsbm: return QStringLiteral("销售部门资料没有登录，功能不能使用");
    case Check::Zjlx: return QStringLiteral("会员消费方式没有登录，功能不能使用");
    case Check::Ywbm: return QStringLiteral("业务部门资料没有登录，功能不能使用");
    case Check::Xffs: return QStringLiteral("消费方式资料没有登录，功能不能使用");
    }
    return {};
}

QString tableOf(Check c)
{
    // Two pairs of checks share a table, Xsbm/Ywbm on 销售部门 and Zjlx/Xffs on 折价类型, so filling for
    // one check satisfies the other.
    switch (c) {
    case Check::Hyzl: return QStringLiteral("会员资料");
    case Check::Ygzl: return QStringLiteral("员工资料");
    case Check::Spzl: return QStringLiteral("商品资料");
    case Check::Xsbm:
    case Check::Ywbm: return QStringLiteral("销售部门");
    case Check::Zjlx:
    case Check::Xffs: return QStringLiteral("折价类型");
    }
    return {};
}

// A command as the operator reaches it: a menu item or a toolbar button.
struct Trigger {
    QString menu;
    QString key;
    std::string label() const { return (menu.isEmpty() ? key : menu).toStdString(); }
};

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), dir.path()}).has_value());
        w = app::MdiFcjhy::instance();
        ASSERT_NE(w, nullptr);
        // The empty folder opened the operator window; these cases start with none.
        w->area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The cases rewrite the checked tables hundreds of times; waiting
        // for the disk each time would only make the run slow.
        db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        setLevel(1);
        // Records each path and reports success, so no file is really opened on the desktop.
        ui::setOpenHook([this](const QString& path) {
            handedToDesktop << path;
            return true;
        });
    }

    void TearDown() override
    {
        ui::setOpenHook({});
        // Each name the test registered is registered again with no maker, so no dummy lambda
        // capturing this fixture outlives the test.
        for (const QString& name : registered)
            app::registerWindow(name, nullptr);
        app::shutdown();
        core::session() = {};
    }

    db::Database& db() { return core::session().db(); }

    void setLevel(int level)
    {
        core::session().UserLevel = level;
        // The level takes effect only when SetMainMenuByLevel is called.
        w->SetMainMenuByLevel();
    }

    QAction* item(const QString& name) { return w->findChild<QAction*>(name); }
    QToolBar* bar() { return w->findChild<QToolBar*>(QStringLiteral("MainBar")); }

    // Toolbar buttons are found by their data key, not by objectName; separators are skipped.
    QAction* button(const QString& key)
    {
        for (QAction* a : bar()->actions())
            if (!a->isSeparator() && a->data().toString() == key)
                return a;
        return nullptr;
    }

    // Clicks like the operator: a disabled button or menu ignores it.
    void fire(const Trigger& t)
    {
        if (!t.menu.isEmpty()) {
            QAction* a = item(t.menu);
            ASSERT_NE(a, nullptr) << t.label();
            // QAction::trigger does nothing while the action is disabled, just like a click on a
            // greyed item.
            a->trigger();
        } else {
            QAction* a = button(t.key);
            ASSERT_NE(a, nullptr) << t.label();
            // A real mouse click on the button's widget, so a disabled toolbar ignores it.
            QTest::mouseClick(bar()->widgetForAction(a), Qt::LeftButton);
        }
    }

    // Which of the top menus, the exit and the toolbar are enabled.
    std::map<QString, bool> menuState()
    {
        // A map keyed by name, so comparisons do not depend on menu order.
        std::map<QString, bool> state;
        for (QAction* a : w->menuBar()->actions())
            state[a->objectName()] = a->isEnabled();
        state[QStringLiteral("MainBar")] = bar()->isEnabled();
        return state;
    }

    // Arguments in the order Zldl, Zlfd, Xtwh, Xtsm, XExit, then the toolbar.
    static std::map<QString, bool> state(bool zldl, bool zlfd, bool xtwh, bool xtsm, bool exit, bool bar)
    {
        return {{QStringLiteral("Zldl"), zldl}, {QStringLiteral("Zlfd"), zlfd}, {QStringLiteral("Xtwh"), xtwh},
                {QStringLiteral("Xtsm"), xtsm}, {QStringLiteral("XExit"), exit}, {QStringLiteral("MainBar"), bar}};
    }
    static std::map<QString, bool> locked() { return state(false, false, false, false, false, false); }
    static std::map<QString, bool> administrator() { return state(true, true, true, true, true, true); }

    // A stand-in for a window that is not part of this test: counts its openings.
    void registerDummy(const QString& name)
    {
        registered << name;
        // Each call counts one opening under the name and returns a bare widget carrying that
        // objectName.
        app::registerWindow(name, [this, name] {
            ++openings[name];
            auto* dummy = new QWidget;
            dummy->setObjectName(name);
            return dummy;
        });
    }

    // What a child window's own exit does.
    void closeChild()
    {
        w->area()->closeAllSubWindows();
        w->SetMainMenuByLevel();
    }

    int openChildren()
    {
        int n = 0;
        for (QMdiSubWindow* sub : w->area()->subWindowList())
            n += sub->isVisible() ? 1 : 0;
        return n;
    }

    void emptyCheckedTables()
    {
        // Five deletes clear every checked table, because Ywbm and Zjlx use the tables of Xsbm and
        // Xffs.
        for (Check c : {Check::Hyzl, Check::Ygzl, Check::Spzl, Check::Xsbm, Check::Xffs})
            db().exec(QStringLiteral("DELETE FROM ") + tableOf(c));
    }

    void fill(Check c)
    {
        const QString table = tableOf(c);
        // A table that already has rows is left alone, so filling Xsbm and then Ywbm inserts only
        // one row.
        if (db().scalar<int>(QStringLiteral("SELECT count(*) FROM ") + table) > 0)
            return;
        // 折价类型 needs a type as well as a code; the other tables need only a code.
        if (table == u"折价类型"_s)
            db().execute(u"INSERT INTO 折价类型 (编码, 类型) VALUES (?, ?)"_s, u"0000"_s, u"现金"_s);
        else
            db().execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (编码) VALUES (?)"), u"0001"_s);
    }

    QTemporaryDir dir;
    app::MdiFcjhy* w = nullptr;
    QStringList registered;
    std::map<QString, int> openings;
    QStringList handedToDesktop;
};

// What the operator sees, as "name caption", "name -" for a separator line
// and a trailing " (hidden)" for an invisible item.
QStringList describe(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << a->objectName() + QLatin1Char(' ') + (a->isSeparator() ? QStringLiteral("-") : a->text()) +
                   (a->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    return out;
}

TEST_F(MainMenu, MenuTreeHasEveryItemInOrder)
{
    // The top menus in menu bar order, each with its caption and shortcut letter.
    EXPECT_EQ(describe(w->menuBar()->actions()),
              (QStringList{u"Zldl 资料录入(&D)"_s, u"Zlfd 资料查询(&F)"_s, u"Xtwh 系统管理(&X)"_s,
                           u"Xtsm 系统说明(&S)"_s, u"XExit 退出系统(&T)"_s}));

    const std::map<QString, QStringList> expected = {
        {u"Zldl"_s,
         {u"ZldlKh 会员资料登录"_s, u"ZldlLx 会员联系内容编辑"_s, u"Zline0 -"_s, u"ZldlYw 商店员工资料登录"_s,
          u"Zline1 -"_s, u"ZldlHw 商品信息登录编辑"_s, u"Zline2 -"_s, u"ZldlYs 会员预购商品登录"_s,
          u"ZldlXs 会员购物情况登录"_s, u"Zline3 -"_s, u"XsBmSd 销售部门设定"_s}},
        {u"Zlfd"_s,
         {u"ZlfdHy 会员个人资料查询"_s, u"ZlfdXy 会员消费欠款查询"_s, u"ZlfdZh 会员帐户结余查询"_s,
          u"FdLine1 -"_s, u"ZlfdSp 商品信息资料查询"_s, u"FdLine6 -"_s, u"ZlfdYg 员工个人信息查询"_s,
          u"FdLine3 -"_s, u"ZlfdXs 商品销售数量金额查询 (hidden)"_s, u"ZlfdXf 会员消费金额查询"_s,
          u"ZlfdMx 会员消费情况查询"_s, u"ZlfdSx 商品销售额查询"_s, u"ZlSxMx 商品销售明细查询"_s,
          u"ZlXsSk 销售收款情况查询"_s, u"ZlfdYj 员工业绩查询"_s, u"FdLine7 -"_s, u"ZlfdSr 生日查询"_s,
          u"ZlfdYd 会员预订商品查询"_s, u"ZlfdLx 会员联系事项查询"_s, u"FdLine5 -"_s,
          u"ZlTxXs 会员预订商品提醒"_s, u"ZlTxSr 会员及员工生日提醒"_s, u"ZlTxHy 会员联系提醒"_s}},
        {u"Xtwh"_s,
         {u"XtwhData 数据备份"_s, u"XtwhQk 清除以前年度数据"_s, u"XtwhDr 导入分店数据"_s, u"XtwhQy 数据库迁移"_s, u"XtLine10 -"_s,
          u"XtwhPass 密码维护"_s, u"XtwhLine -"_s, u"XtwhHyzj 会员资金充值"_s, u"XtwhHd 会员积点数返利"_s,
          u"XtwhHyYh 批量设定会员消费优惠"_s, u"XtLine -"_s, u"XtwhSp 用户系统参数设定"_s,
          u"XtwhYh 用户资料编辑"_s, u"SpZjQk 商品折价设定 (hidden)"_s, u"SpZjLx 会员消费方式及折价"_s,
          u"SpZjSd 比例折价设定 (hidden)"_s, u"Xline10 -"_s, u"XtwhSpsj 商品售价及点数维护"_s,
          u"Xline1 -"_s, u"XtwhPi 更换系统画面"_s}},
        {u"Xtsm"_s,
         {u"XtsmCz 系统帮助(6.7标准版)"_s, u"XtLine0 -"_s, u"AboutCj 关于澄霁会员商店管理系统"_s,
          u"XtLine1 -"_s, u"LbNrSpLl 商品例表格式内容浏览"_s, u"LbNrYgLl 员工例表格式内容浏览"_s,
          u"LbNrLl 会员例表格式内容浏览"_s}},
    };
    for (const auto& [menu, items] : expected) {
        auto* m = w->findChild<QMenu*>(menu);
        ASSERT_NE(m, nullptr) << menu.toStdString();
        // Hidden items are listed with the others, so their place in the menu is checked too.
        EXPECT_EQ(describe(m->actions()), items) << menu.toStdString();
    }
}

TEST_F(MainMenu, ToolbarHasSeventeenButtonsWithKeysTipsAndIcons)
{
    QStringList buttons;
    for (QAction* a : bar()->actions()) {
        if (a->isSeparator())
            continue;
        buttons << a->data().toString() + QLatin1Char(' ') + a->toolTip();
        // Every button needs an icon; the list is key and tooltip in toolbar order.
        EXPECT_FALSE(a->icon().isNull()) << a->data().toString().toStdString();
    }
    EXPECT_EQ(buttons, (QStringList{u"会员 会员资料"_s, u"员工 员工资料"_s, u"商品 商品资料登录"_s,
                                    u"销售 商品销售信息"_s, u"会联 会员联系信息编辑"_s,
                                    u"会预 会员预订商品信息"_s, u"备份 数据备份"_s,
                                    u"消费金额 会员消费金额查询"_s, u"消费情况 会员消费情况查询"_s,
                                    u"销售额 商品销售额查询"_s, u"销售明细 商品销售明细"_s,
                                    u"销售收款 销售收款查询"_s, u"员工业绩 员工业绩查询"_s,
                                    u"联系查询 会员联系查询"_s, u"预订查询 会员预订查询"_s,
                                    u"生日查询 生日查询"_s, u"退出 退出系统"_s}));
    EXPECT_EQ(w->toolBarArea(bar()), Qt::TopToolBarArea);
}

TEST_F(MainMenu, LevelDecidesWhatIsEnabled)
{
    // Levels 0 and 5 leave only exit enabled, 1 enables everything, and 2 enables all but Xtwh.
    const struct {
        int level;
        std::map<QString, bool> expected;
    } cases[] = {
        {0, state(false, false, false, false, true, false)},
        {5, state(false, false, false, false, true, false)},
        {1, administrator()},
        {2, state(true, true, false, true, true, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // From the locked state and from the other extreme alike.
        w->LockMainMenu();
        // Each level is applied once from the locked state and once from full access, so it must
        // set every entry, not only switch some on.
        setLevel(c.level);
        EXPECT_EQ(menuState(), c.expected);
        setLevel(1);
        setLevel(c.level);
        EXPECT_EQ(menuState(), c.expected);
    }

    // Any other level leaves everything as it was.
    w->LockMainMenu();
    // Level 3 from locked stays locked and level 7 from full stays full: neither touches anything.
    setLevel(3);
    EXPECT_EQ(menuState(), locked());
    setLevel(1);
    setLevel(7);
    EXPECT_EQ(menuState(), administrator());
}

// Every command that opens a window: its checks in order and its window.
struct Command {
    Trigger trigger;
    std::vector<Check> checks;
    QString window;
};

std::vector<Command> windowCommands()
{
    auto menu = [](const char16_t* name) { return Trigger{QString::fromUtf16(name), {}}; };
    auto key = [](const char16_t* k) { return Trigger{{}, QString::fromUtf16(k)}; };
    const std::vector<Check> none;
    const std::vector<Check> hy = {Check::Hyzl};
    const std::vector<Check> birthday = {Check::Hyzl, Check::Ygzl};
    // The same window can be reached with different checks: ZldlLx runs none but 会联 runs all six,
    // and ZlfdLx runs only Hyzl but 联系查询 runs all six.
    return {
        {menu(u"ZldlKh"), none, u"FrmHyzl"_s},         {key(u"会员"), none, u"FrmHyzl"_s},
        {menu(u"ZldlLx"), none, u"FrmHylx"_s},         {key(u"会联"), kSix, u"FrmHylx"_s},
        {menu(u"ZldlYw"), none, u"FrmXszl"_s},         {key(u"员工"), none, u"FrmXszl"_s},
        {menu(u"ZldlHw"), none, u"FrmSpqk"_s},         {key(u"商品"), none, u"FrmSpqk"_s},
        {menu(u"ZldlYs"), kSix, u"FrmHwyd"_s},         {key(u"会预"), kSix, u"FrmHwyd"_s},
        {menu(u"ZldlXs"), kSix, u"FrmSpxs"_s},         {key(u"销售"), kSix, u"FrmSpxs"_s},
        {menu(u"XsBmSd"), none, u"FrmXsBm"_s},
        {menu(u"ZlfdHy"), hy, u"FrmFdhy"_s},           {menu(u"ZlfdXy"), hy, u"FrmFdxy"_s},
        {menu(u"ZlfdZh"), hy, u"FrmFdzj"_s},           {menu(u"ZlfdSp"), {Check::Spzl}, u"FrmFdsp"_s},
        {menu(u"ZlfdYg"), {Check::Ygzl}, u"FrmFdyg"_s},
        {menu(u"ZlfdXf"), kSix, u"FrmXfJe"_s},         {key(u"消费金额"), kSix, u"FrmXfJe"_s},
        {menu(u"ZlfdMx"), kSix, u"FrmFdxf"_s},         {key(u"消费情况"), kSix, u"FrmFdxf"_s},
        {menu(u"ZlfdSx"), kSix, u"FrmFdsx"_s},         {key(u"销售额"), kSix, u"FrmFdsx"_s},
        {menu(u"ZlSxMx"), kSix, u"FrmXfMx"_s},         {key(u"销售明细"), kSix, u"FrmXfMx"_s},
        {menu(u"ZlXsSk"), kSix, u"FrmXsSk"_s},         {key(u"销售收款"), kSix, u"FrmXsSk"_s},
        {menu(u"ZlfdYj"), kSix, u"FrmYgyj"_s},         {key(u"员工业绩"), kSix, u"FrmYgyj"_s},
        {menu(u"ZlfdSr"), birthday, u"FrmSrcx"_s},     {key(u"生日查询"), birthday, u"FrmSrcx"_s},
        {menu(u"ZlfdYd"), kSix, u"FrmFddd"_s},         {key(u"预订查询"), kSix, u"FrmFddd"_s},
        {menu(u"ZlfdLx"), hy, u"FrmFdlx"_s},           {key(u"联系查询"), kSix, u"FrmFdlx"_s},
        {menu(u"XtwhData"), none, u"Frmcopy"_s},       {key(u"备份"), none, u"Frmcopy"_s},
        {menu(u"XtwhQk"), none, u"FrmDele"_s},         {menu(u"XtwhDr"), none, u"FrmFjdr"_s},
        {menu(u"XtwhQy"), none, u"FrmSjqy"_s},
        {menu(u"XtwhPass"), none, u"Frmmmwh"_s},       {menu(u"XtwhHd"), none, u"FrmKhds"_s},
        {menu(u"XtwhHyYh"), none, u"FrmXfPl"_s},       {menu(u"XtwhSp"), none, u"FrmHwds"_s},
        {menu(u"XtwhYh"), none, u"FrmYhzl"_s},         {menu(u"SpZjLx"), none, u"FrmZjLx"_s},
        {menu(u"XtwhSpsj"), none, u"FrmSpsj"_s},       {menu(u"XtwhPi"), none, u"FrmJczl"_s},
        {menu(u"AboutCj"), none, u"frmAbout"_s},
    };
}

// The commands with steps of their own, tested one by one below.
const std::set<QString> kSpecial = {u"XtwhHyzj"_s, u"ZlTxXs"_s, u"ZlTxSr"_s, u"ZlTxHy"_s, u"XtsmCz"_s,
                                    u"LbNrSpLl"_s, u"LbNrYgLl"_s, u"LbNrLl"_s, u"XExit"_s, u"退出"_s};

TEST_F(MainMenu, EveryVisibleItemAndButtonIsRoutedAndHiddenItemsAreNot)
{
    // Starts with the commands tested one by one and adds each window command's menu name or
    // button key.
    std::set<QString> covered = kSpecial;
    for (const Command& c : windowCommands())
        covered.insert(c.trigger.menu.isEmpty() ? c.trigger.key : c.trigger.menu);

    for (const QString& menu : {u"Zldl"_s, u"Zlfd"_s, u"Xtwh"_s, u"Xtsm"_s}) {
        auto* m = w->findChild<QMenu*>(menu);
        ASSERT_NE(m, nullptr);
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            const QString name = a->objectName();
            // Hidden items must have no route; visible ones need a route and must be covered by
            // some test.
            if (!a->isVisible()) {
                EXPECT_EQ(app::routeForCommand(name), nullptr) << name.toStdString();
                continue;
            }
            EXPECT_NE(app::routeForCommand(name), nullptr) << name.toStdString();
            EXPECT_TRUE(covered.count(name)) << "untested command " << name.toStdString();
        }
    }
    for (QAction* a : bar()->actions()) {
        if (a->isSeparator())
            continue;
        // Every button key must route and be covered.
        EXPECT_NE(app::routeForKey(a->data().toString()), nullptr) << a->data().toString().toStdString();
        EXPECT_TRUE(covered.count(a->data().toString())) << "untested button " << a->data().toString().toStdString();
    }
    // Every row of the routing table names an item or a button that exists.
    for (const app::Route& r : app::routes()) {
        if (!r.command.isEmpty()) {
            EXPECT_NE(item(r.command), nullptr) << r.command.toStdString();
        }
        if (!r.key.isEmpty()) {
            EXPECT_NE(button(r.key), nullptr) << r.key.toStdString();
        }
    }
}

// A row that pairs a window's name with another class opens the wrong
// window from its menu and from every window that asks for it by name.
TEST_F(MainMenu, EveryNameOfTheWindowTableMakesTheWindowOfThatName)
{
    std::set<QString> names;
    for (const app::WindowEntry& e : app::windowTable()) {
        // Entries without a maker are skipped, and a name listed more than once is checked only
        // the first time.
        if (!e.make)
            continue;
        const QString name = QString::fromLatin1(e.window);
        if (!names.insert(name).second)
            continue;
        SCOPED_TRACE(name.toStdString());
        // The script expects nothing, so building a window must show no box.
        MsgBoxScript script;
        // The window is built but never shown; unique_ptr deletes it at the end of each pass.
        const std::unique_ptr<QWidget> window(app::createWindow(name));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), name);
    }
}

TEST_F(MainMenu, ChecksRunInOrderTheFirstRefusalStopsAndAllPassedOpensAndLocks)
{
    for (const Command& c : windowCommands()) {
        SCOPED_TRACE(c.trigger.label());
        // The dummy replaces the real window, so an opening is counted rather than built.
        registerDummy(c.window);

        // Check i refuses: the tables of the checks before it hold rows, the
        // rest are empty, so a check run out of order or after the refusal
        // shows a message of its own and fails the script.
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            QStringList before;
            for (std::size_t j = 0; j < i; ++j)
                before << tableOf(c.checks[j]);
            // With kSix, check 4 (Xsbm) is skipped: Ywbm at index 2 already filled 销售部门, so Xsbm
            // can never refuse once reached.
            if (before.contains(tableOf(c.checks[i])))
                continue;  // passed already by an earlier check on the same table
            SCOPED_TRACE(i);
            // All tables emptied, then only the tables of the earlier checks filled, so check i is
            // the first that can refuse.
            emptyCheckedTables();
            for (std::size_t j = 0; j < i; ++j)
                fill(c.checks[j]);
            {
                MsgBoxScript script;
                script.expectInfo(refusal(c.checks[i]));
                fire(c.trigger);
            }
            // A refusal opens nothing and leaves the menus as they were.
            EXPECT_EQ(openings[c.window], 0);
            EXPECT_EQ(menuState(), administrator());
        }

        // Only the command's own tables hold rows: a check it should not
        // run would refuse.
        emptyCheckedTables();
        for (Check check : c.checks)
            fill(check);
        {
            MsgBoxScript script;
            // The empty script fails if any check still refuses.
            fire(c.trigger);
        }
        EXPECT_EQ(openings[c.window], 1);
        EXPECT_EQ(openChildren(), 1);
        // An open child locks every top menu, exit included, and the toolbar.
        EXPECT_EQ(menuState(), locked());

        closeChild();
        EXPECT_EQ(menuState(), administrator());
        // Reset because the same window comes back for another trigger, such as FrmHyzl for both
        // ZldlKh and 会员.
        openings[c.window] = 0;
    }
}

TEST_F(MainMenu, CounterOperatorGetsHisMenusBackAfterAWindow)
{
    registerDummy(u"FrmFdhy"_s);
    // FrmFdhy's only check is Hyzl, so one row is enough to open it.
    fill(Check::Hyzl);
    setLevel(2);
    // The level-2 set: everything but Xtwh.
    const auto counter = state(true, true, false, true, true, true);
    ASSERT_EQ(menuState(), counter);
    fire({u"ZlfdHy"_s, {}});
    EXPECT_EQ(openings[u"FrmFdhy"_s], 1);
    EXPECT_EQ(menuState(), locked());
    // A locked toolbar ignores clicks.
    fire({{}, u"会员"_s});
    // Still the single child opened from the menu.
    EXPECT_EQ(openChildren(), 1);
    closeChild();
    EXPECT_EQ(menuState(), counter);
}

TEST_F(MainMenu, TheToolbarsContactQueryRunsItsChecksFirst)
{
    // The contact query from the toolbar: all six checks, then the window.
    {
        MsgBoxScript script;
        script.expectInfo(refusal(Check::Hyzl));
        // Hyzl is the first of the six checks, so its refusal is the one that shows.
        fire({{}, u"联系查询"_s});
    }
    EXPECT_EQ(openChildren(), 0);
    for (Check c : kSix)
        fill(c);
    fire({{}, u"联系查询"_s});
    EXPECT_EQ(openChildren(), 1);
}

TEST_F(MainMenu, AWindowNotBuiltYetOpensNothing)
{
    // A command whose window is not part of the program: the menus must not stay locked.
    registered << u"FrmFjdr"_s;
    // A name registered with no maker stands for a window the program lacks.
    app::registerWindow(u"FrmFjdr"_s, nullptr);
    {
        MsgBoxScript script;
        fire({u"XtwhDr"_s, {}});
    }
    EXPECT_EQ(openChildren(), 0);
    // The menus must not stay locked when nothing opened.
    EXPECT_EQ(menuState(), administrator());
}

TEST_F(MainMenu, DepositCommandAsksFirst)
{
    registerDummy(u"FrmHyzj"_s);
    const QString question = u"本功能是登录有充值卡会员的资金充值信息，继续吗？"_s;
    {
        MsgBoxScript script;
        // Answering No opens nothing and keeps the menus.
        script.expectQuestion(question, false);
        fire({u"XtwhHyzj"_s, {}});
    }
    EXPECT_EQ(openings[u"FrmHyzj"_s], 0);
    EXPECT_EQ(menuState(), administrator());
    {
        MsgBoxScript script;
        script.expectQuestion(question, true);
        fire({u"XtwhHyzj"_s, {}});
    }
    EXPECT_EQ(openings[u"FrmHyzj"_s], 1);
    EXPECT_EQ(menuState(), locked());
}

TEST_F(MainMenu, ReminderCommandsOpenOnlyWhenTheirGateLetsThem)
{
    const struct {
        const char16_t* command;
        const char16_t* window;
    } cases[] = {{u"ZlTxXs", u"FrmTxYd"}, {u"ZlTxSr", u"FrmTxSr"}, {u"ZlTxHy", u"FrmTxlx"}};
    for (const auto& c : cases) {
        const QString command = QString::fromUtf16(c.command);
        const QString window = QString::fromUtf16(c.window);
        SCOPED_TRACE(command.toStdString());
        registerDummy(window);

        // No list builder installed: nothing to show, nothing opens.
        app::setCommandGate(command, {});
        fire({command, {}});
        EXPECT_EQ(openings[window], 0);
        EXPECT_EQ(menuState(), administrator());

        bool hasRows = false;
        int built = 0;
        // The gate runs once on each firing; while it returns false, the window stays closed and
        // the menus unlocked.
        app::setCommandGate(command, [&] {
            ++built;
            return hasRows;
        });
        fire({command, {}});
        EXPECT_EQ(built, 1);
        EXPECT_EQ(openings[window], 0);
        EXPECT_EQ(menuState(), administrator());

        hasRows = true;
        fire({command, {}});
        EXPECT_EQ(built, 2);
        EXPECT_EQ(openings[window], 1);
        EXPECT_EQ(menuState(), locked());

        // The gate is cleared before the next case so that its lambda, which refers to this loop's
        // locals, is no longer used.
        app::setCommandGate(command, {});
        closeChild();
    }
}

TEST_F(MainMenu, HelpOpensTheHelpWindowWithoutLocking)
{
    // No help window in the program: nothing happens.
    registered << app::helpWindowName();
    // The help window's name registered with no maker: the help command then opens nothing.
    app::registerWindow(app::helpWindowName(), nullptr);
    fire({u"XtsmCz"_s, {}});
    EXPECT_EQ(openChildren(), 0);

    registerDummy(app::helpWindowName());
    fire({u"XtsmCz"_s, {}});
    EXPECT_EQ(openings[app::helpWindowName()], 1);
    // Help opens its window yet leaves the menus unlocked.
    EXPECT_EQ(menuState(), administrator());
}

TEST_F(MainMenu, ToolbarExitIsTheExitCommand)
{
    for (const Trigger& t : {Trigger{u"XExit"_s, {}}, Trigger{{}, u"退出"_s}}) {
        SCOPED_TRACE(t.label());
        // Counts programEnded signals separately for each trigger.
        QSignalSpy ended(w, &app::MdiFcjhy::programEnded);

        // The set-up gate: parameters missing.
        db().exec(QStringLiteral("DELETE FROM 密码表; DELETE FROM 用户设置; DELETE FROM 用户资料; DELETE FROM 折价类型;"));
        // fillSetupTables with 1 leaves the parameters missing, so exit warns, switches to level 5
        // and leaves only exit enabled.
        testing_support::fillSetupTables(db(), 1);
        setLevel(1);
        {
            MsgBoxScript script;
            script.expectWarning(u"请设定系统运行参数"_s);
            fire(t);
        }
        EXPECT_EQ(core::session().UserLevel, 5);
        EXPECT_EQ(menuState(), state(false, false, false, false, true, false));

        // Set-up complete: the question; No keeps the program.
        db().exec(QStringLiteral("DELETE FROM 密码表"));
        // With 4 the set-up is complete and exit asks; No emits no programEnded and restores the
        // level-1 menus.
        testing_support::fillSetupTables(db(), 4);
        setLevel(1);
        {
            MsgBoxScript script;
            script.expectQuestion(u"退出澄霁会员消费系统吗？"_s, false);
            fire(t);
        }
        EXPECT_EQ(ended.count(), 0);
        EXPECT_EQ(menuState(), administrator());
    }
}

TEST_F(MainMenu, SampleWorkbooksCarryTheImportColumnsAndGoToTheDesktop)
{
    const struct {
        const char16_t* command;
        const char16_t* file;
        QStringList headers;
    } cases[] = {
        {u"LbNrSpLl", u"商品情况明细表.xlsx",
         {u"编码"_s, u"名称"_s, u"类别"_s, u"规格"_s, u"产地"_s, u"单位"_s, u"售价"_s, u"用途"_s,
          u"点数"_s}},
        {u"LbNrYgLl", u"员工情况明细表.xlsx",
         {u"编码"_s, u"姓名"_s, u"性别"_s, u"民族"_s, u"学历"_s, u"生日"_s, u"身份"_s, u"地址"_s,
          u"电话"_s, u"信箱"_s, u"加盟"_s, u"邮编"_s, u"爱好"_s, u"补充"_s}},
        {u"LbNrLl", u"会员情况明细表.xlsx",
         {u"编码"_s, u"姓名"_s, u"性别"_s, u"民族"_s, u"学历"_s, u"生日"_s, u"身份"_s, u"单位"_s,
          u"职业"_s, u"地址"_s, u"电话"_s, u"信箱"_s, u"入会"_s, u"邮编"_s, u"爱好"_s, u"补充"_s,
          u"消费"_s, u"时间"_s, u"等级"_s}},
    };
    for (const auto& c : cases) {
        const QString command = QString::fromUtf16(c.command);
        SCOPED_TRACE(command.toStdString());
        const QString path = dir.path() + QStringLiteral("/samples/") + QString::fromUtf16(c.file);
        // Twice: the second run replaces the first copy.
        for (int run = 0; run < 2; ++run) {
            handedToDesktop.clear();
            fire({command, {}});
            // Each run hands exactly the workbook's path to the desktop, once.
            EXPECT_EQ(handedToDesktop, QStringList{path});
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The workbook starts with the ZIP signature, as every xlsx file does.
            EXPECT_EQ(f.read(2), QByteArrayLiteral("PK"));
            const testing_support::XlsxReader book(path);
            ASSERT_TRUE(book.ok());
            EXPECT_EQ(book.sheetNames(), QStringList{u"Sheet1"_s});
            // Row 1 holds the import column names in order and row 2 is empty.
            EXPECT_EQ(book.row(1), c.headers);
            EXPECT_TRUE(book.row(2).isEmpty());
        }
        // No leftover file with the .part suffix remains after either run.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
        EXPECT_EQ(menuState(), administrator());
    }
}

TEST_F(MainMenu, SampleWorkbookThatCannotBeWrittenDoesNothing)
{
    // A file where the samples folder should be.
    QFile blocker(dir.path() + QStringLiteral("/samples"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MsgBoxScript script;  // and no message either
    fire({u"LbNrLl"_s, {}});
    // Nothing was written, so nothing is handed to the desktop.
    EXPECT_TRUE(handedToDesktop.isEmpty());
    EXPECT_EQ(menuState(), administrator());
}

TEST_F(MainMenu, UnknownCommandsDoNothing)
{
    MsgBoxScript script;
    // An unknown key and a hidden command without a route open nothing, show no box and leave the
    // menus as they were.
    app::runToolbarKey(*w, u"打印"_s);
    app::runCommand(*w, u"ZlfdXs"_s);  // hidden, no command
    EXPECT_EQ(openChildren(), 0);
    EXPECT_EQ(menuState(), administrator());
}

}  // namespace
