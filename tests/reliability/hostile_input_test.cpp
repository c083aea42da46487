// Hostile text typed into every window: quotes, LIKE wildcards, backslashes,
// emoji, control characters, direction marks and a 10,000-character text go
// into every editable text control of every window, then every command of
// the window is pressed. No SQL error may reach the operator, no row but the
// ones carrying the typed text may change, and what is stored reads back
// exactly as the control showed it.
#include "app/main_window.h"
#include "app/window_registry.h"
#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/schema.h"
#include "maintenance/backup_window.h"
#include "support/program_test.h"
#include "support/temp_database.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;
namespace msgbox = ui::msgbox;

struct Hostile {
    const char* what;
    QString text;
};

// No digits in any of them: a stored number never looks like typed text.
const std::vector<Hostile>& hostileTexts()
{
    static const std::vector<Hostile> all = {
        {"quote", u"'"_s},
        {"two quotes", u"''"_s},
        {"double quote", u"a\"b"_s},
        {"percent", u"%"_s},
        {"underscore", u"_"_s},
        {"backslash", u"\\"_s},
        {"wildcards and escape", u"%_\\%"_s},
        {"injection", u"'; DROP TABLE 会员资料; --"_s},
        {"emoji", u"😀👍🏽"_s},
        {"ten thousand characters", QString(10000, u'长')},
        {"control characters", u"甲\t乙\r\n丙\x01丁\x7f"_s},
        {"direction marks", u"\u200F右\u202E左"_s},
        {"zero-width joiner", u"👩\u200D💻"_s},
        {"combining marks", u"e\u0301a\u0308"_s},
        {"full-width", u"ＡＢＣ％＿＇"_s},
    };
    return all;
}

// Every window of the program but the login, which ends the program after
// its fourth failure (its name lookup is bound, see the login tests).
const char* const kWindows[] = {
    "Frmmmwh", "FrmHyzl", "FrmZjLx", "FrmHyKl", "FrmHwds", "FrmYhzl", "FrmSpqk", "FrmSpsj", "FrmXszl", "FrmXsBm",
    "FrmFdsp", "FrmFdhy", "FrmFdxf", "FrmXfJe", "FrmXfMx", "FrmFdsx", "FrmXsSk", "FrmYgyj", "FrmFdxy", "FrmFdzj",
    "FrmFdyg", "FrmSpxs", "FrmHyzj", "FrmKhds", "FrmXfPl", "FrmHyxf", "FrmHwyd", "FrmHylx", "FrmTxlx", "FrmTxYd",
    "FrmTxSr", "FrmMail", "FrmFddd", "FrmFdlx", "FrmSrcx", "Frmcopy", "FrmDele", "FrmHelp", "frmAbout", "FrmJczl",
    "FrmFjdr", "FrmLink",
};

// Commands not pressed, and why. Exits close the window (each round closes
// it itself); the others open a modal file dialog or reach the network.
bool skipped(const QString& window, const QString& button)
{
    static const QSet<QString> anywhere = {u"CmdExit"_s, u"cmdCancel"_s};
    static const QSet<QString> here = {
        u"Frmcopy/CmdPath"_s,  // file dialog
        u"FrmLink/CmdPath"_s,  // file dialog
        u"FrmFjdr/CmdSjLy"_s,  // file dialog
        u"FrmJczl/CmdLoad"_s,  // file dialog
        u"FrmMail/CmdSend"_s,  // sends through the typed mail server
    };
    return anywhere.contains(button) || here.contains(window + u'/' + button);
}

// The tables whose rows the check compares: every stored table but the
// grid widths and the picture, which windows write on their own.
std::vector<QString> checkedTables()
{
    std::vector<QString> names;
    for (const db::schema::Table& t : db::schema::tables())
        if (t.name != u"附表"_s && t.name != u"usezl"_s)
            names.push_back(t.name);
    return names;
}

using Row = QStringList;
using Snapshot = std::map<QString, std::vector<Row>>;

Snapshot snapshot(db::Database& db)
{
    Snapshot s;
    for (const QString& table : checkedTables()) {
        auto st = db.prepare(u"SELECT * FROM "_s + db::schema::quoted(table));
        std::vector<Row>& rows = s[table];
        while (st.step()) {
            Row r;
            for (int c = 0; c < st.columnCount(); ++c)
                r << (st.isNull(c) ? u"<NULL>"_s : st.text(c));
            rows.push_back(r);
        }
        std::sort(rows.begin(), rows.end());
    }
    return s;
}

// Rows of `a` not in `b`, as multisets.
std::vector<Row> minus(const std::vector<Row>& a, const std::vector<Row>& b)
{
    std::vector<Row> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// A stored cell that came from the typed text (whole, or cut short).
bool typedCell(const QString& cell, const QString& typed)
{
    const QString t = cell.trimmed();
    return !t.isEmpty() && t != u"<NULL>"_s && typed.contains(t);
}

bool carriesTyped(const Row& row, const QString& typed)
{
    for (const QString& cell : row)
        if (typedCell(cell, typed))
            return true;
    return false;
}

QString show(const Row& row)
{
    QStringList cells;
    for (const QString& c : row)
        cells << (c.size() > 40 ? c.left(40) + u"…("_s + QString::number(c.size()) + u')' : c);
    return cells.join(u" | "_s);
}

// A box that reports a failure of the engine: an error box with an SQLite
// code (ours are 90001 and up: files, empty fields), or the engine's words.
// The one engine refusal that is the schema working as meant: a pasted
// text longer than its column, said in Chinese with the field and limit.
bool sqlErrorBox(const msgbox::Box& box)
{
    static const QRegularExpression number(u"错误号码：(\\d+)"_s);
    static const QRegularExpression tooLong(u"错误号码：275\\n+错误内容：字段“[^”]+”的内容不能为空，也不能超过 \\d+ 个字符$"_s);
    const auto m = number.match(box.text);
    if (m.hasMatch() && m.captured(1).toLongLong() < 90000 && !tooLong.match(box.text).hasMatch())
        return true;
    static const char* const words[] = {"syntax error", "near \"", "no such", "unrecognized token", "SQL",
                                        "constraint", "datatype mismatch", "misuse", "CHECK"};
    for (const char* w : words)
        if (box.text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// The editable text controls of a window: line edits (a combo's included),
// memos; not the line edits inside date and number boxes.
struct TextControls {
    std::vector<QPointer<QLineEdit>> lines;
    std::vector<QPointer<QPlainTextEdit>> memos;
    std::vector<QPointer<QTextEdit>> rich;
};

TextControls textControls(QWidget* window)
{
    TextControls c;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !e->isReadOnly() && e->isEnabled() &&
            e->isVisibleTo(window))
            c.lines.emplace_back(e);
    for (QPlainTextEdit* e : window->findChildren<QPlainTextEdit*>())
        if (!e->isReadOnly() && e->isEnabled() && e->isVisibleTo(window))
            c.memos.emplace_back(e);
    for (QTextEdit* e : window->findChildren<QTextEdit*>())
        if (!e->isReadOnly() && e->isEnabled() && e->isVisibleTo(window))
            c.rich.emplace_back(e);
    return c;
}

class HostileInput : public testing_support::ProgramTest {
protected:
    void SetUp() override
    {
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previousDir = QDir::currentPath();
        // A backup to a typed relative name lands here, not in the build tree.
        QDir::setCurrent(scratch.path());
        maintenance::Frmcopy::setMinimumBusy(std::chrono::milliseconds(0));
        core::session().printToPdf = true;
        ui::setOpenHook([](const QString&) { return true; });
        msgbox::setHook([this](const msgbox::Box& box) {
            boxes.push_back(box);
            return box.buttons == msgbox::Buttons::YesNo ? msgbox::Answer::Yes : msgbox::Answer::Ok;
        });
        seed();
    }

    void TearDown() override
    {
        closeAll();
        msgbox::setHook(m_previousHook);
        ui::setOpenHook({});
        QDir::setCurrent(m_previousDir);
        ProgramTest::TearDown();
        core::clock::clearFixed();
    }

    // A shop that is set up, with one of each record, whose texts a LIKE
    // left unescaped would match.
    void seed()
    {
        db::Database& d = core::session().db();
        testing_support::fillSetupTables(d, 4);
        d.exec(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 性别, 生日, 地址, 电话, 信箱, 入会, 补充, 消费, 等级) VALUES "
            "('H0001', '张三', '男', '1990-12-15', '北京', '010', 'z@example.com', '2026-01-01', ' ', 0, 'A'),"
            "('H0002', '李四', '女', '1991-03-01', '上海', '021', 'l@example.com', '2026-01-01', ' ', 0, 'B');"
            "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途, 点数) VALUES "
            "('S0001', '苹果', '水果', '大', '山东', '斤', 50000, ' ', 0);"
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 加盟) VALUES ('Y0001', '王五', '男', '2026-01-01');"
            "INSERT INTO 销售部门 (编码, 部门) VALUES ('01', '门店');"
            "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
            "('H0001', '2026-12-13', '回访', '0', '待定', '2026-12-01');"
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
            "('D0001', '01', '2026-12-01', '2026-12-14', 'H0001', 'S0001', 10000, 'Y0001', 0);"
            "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) VALUES ('H0001', '2026-12-01', '充值', 1000000, 0);"
            "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES "
            "('XS2026-12-13/00001', '2026-12-13', 'H0001', 'Y0001', 'S0001', 10000, 50000, 50000, '01');"
            "INSERT INTO 销售单表 (销单, 摘要, 方式, 比例, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) VALUES "
            "('XS2026-12-13/00001', '苹果', '现金', '100%', '01', 50000, 50000, 50000, 0, 0, 0);"));
    }

    void closeAll()
    {
        QList<QPointer<QWidget>> pickers;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::FrmDlck*>(w))
                pickers << w;
        for (const QPointer<QWidget>& p : pickers)
            delete p.data();
        if (main) {
            main->area()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            main->SetMainMenuByLevel();
        }
    }

    // Puts the text into every editable text control; what each then shows
    // is kept, as the stored texts must read back as one of them.
    void fill(QWidget* window, const QString& text, bool enter)
    {
        TextControls c = textControls(window);
        for (const QPointer<QLineEdit>& e : c.lines) {
            if (!e || !e->isEnabled())
                continue;
            e->setText(text);
            shown << e->text();
            if (enter && e->isVisible())
                QTest::keyClick(e, Qt::Key_Return);
        }
        for (const QPointer<QPlainTextEdit>& e : c.memos) {
            if (!e || !e->isEnabled())
                continue;
            e->setPlainText(text);
            shown << e->toPlainText();
        }
        for (const QPointer<QTextEdit>& e : c.rich) {
            if (!e || !e->isEnabled())
                continue;
            e->setPlainText(text);
            shown << e->toPlainText();
        }
    }

    QWidget* openWindow(const QString& name)
    {
        closeAll();
        // The reminder windows read the list their command builds first.
        static const std::map<QString, const char*> viaCommand = {
            {u"FrmTxlx"_s, "ZlTxHy"}, {u"FrmTxYd"_s, "ZlTxXs"}, {u"FrmTxSr"_s, "ZlTxSr"}};
        if (auto it = viaCommand.find(name); it != viaCommand.end())
            return command(it->second, name.toLatin1().constData());
        QWidget* w = main->open(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }

    // The rows changed since `before` must carry the typed text, and every
    // typed cell must read back as a control showed it. A table of one row
    // (the shop's settings) may have that row replaced by one that does.
    void checkChanges(const Snapshot& before, const Snapshot& after, const QString& typed)
    {
        for (const auto& [table, rowsBefore] : before) {
            const std::vector<Row>& rowsAfter = after.at(table);
            const std::vector<Row> added = minus(rowsAfter, rowsBefore);
            const std::vector<Row> removed = minus(rowsBefore, rowsAfter);
            const bool single = rowsBefore.size() <= 1 && rowsAfter.size() <= 1;
            for (const Row& r : added) {
                EXPECT_TRUE(carriesTyped(r, typed)) << "row added or changed in " << table.toStdString()
                                                    << " without the typed text: " << show(r).toStdString();
                for (const QString& cell : r) {
                    if (typedCell(cell, typed)) {
                        EXPECT_TRUE(shown.contains(cell) || shown.contains(cell.trimmed()) || trimmedShown().contains(cell))
                            << table.toStdString() << " stores " << show({cell}).toStdString()
                            << ", which no control showed";
                    }
                }
            }
            for (const Row& r : removed)
                EXPECT_TRUE(carriesTyped(r, typed) || m_earlier.contains(r) || (single && !added.empty()))
                    << "row removed or changed in " << table.toStdString() << ": " << show(r).toStdString();
            for (const Row& r : added)
                m_earlier << r;
        }
    }

    // A search whose every text criterion is hostile finds none of the
    // shop's records: none of them holds such text, and a wildcard typed by
    // the operator matches only itself.
    void checkNothingFound(QWidget* window, const QString& button)
    {
        const TextControls criteria = textControls(window);
        if (criteria.lines.empty() && criteria.memos.empty())
            return;  // dates and choices only: there is nothing hostile to find
        static const QStringList seeded = {u"张三"_s, u"李四"_s, u"苹果"_s, u"王五"_s, u"H0001"_s, u"H0002"_s,
                                           u"S0001"_s, u"Y0001"_s, u"D0001"_s};
        for (const ui::FlexGrid* grid : window->findChildren<ui::FlexGrid*>())
            for (int r = grid->fixedRows(); r < grid->rows(); ++r)
                for (int c = 0; c < grid->cols(); ++c)
                    for (const QString& s : seeded)
                        EXPECT_FALSE(grid->text(r, c).contains(s))
                            << button.toStdString() << " found " << grid->text(r, c).toStdString() << " in "
                            << grid->objectName().toStdString();
    }

    QSet<QString> trimmedShown() const
    {
        QSet<QString> t;
        for (const QString& s : shown)
            t << s.trimmed();
        return t;
    }

    void checkBoxes(const char* where)
    {
        for (const msgbox::Box& b : boxes)
            EXPECT_FALSE(sqlErrorBox(b)) << where << ": " << b.text.left(300).toStdString();
        boxes.clear();
    }

    QTemporaryDir scratch;
    std::vector<msgbox::Box> boxes;
    QSet<QString> shown;

private:
    QString m_previousDir;
    // Rows an earlier round wrote: a later round may change or remove them.
    QSet<Row> m_earlier;
    msgbox::Hook m_previousHook = msgbox::hook();
};

// Every window, every hostile text: typed into every field (each closed with
// Enter, which runs the field's lookup), then each command pressed with the
// fields typed afresh.
TEST_F(HostileInput, EveryWindowTakesHostileTextInEveryFieldAndCommand)
{
    db::Database& d = core::session().db();
    // HOSTILE_WINDOWS=<name>,<name> walks those windows alone (while looking into a failure).
    const QStringList only = qEnvironmentVariable("HOSTILE_WINDOWS").split(u',', Qt::SkipEmptyParts);
    for (const char* name : kWindows) {
        const QString window = QString::fromLatin1(name);
        if (!only.isEmpty() && !only.contains(window))
            continue;
        ASSERT_TRUE(app::hasWindow(window)) << name;
        for (const Hostile& h : hostileTexts()) {
            SCOPED_TRACE(std::string(name) + ", " + h.what);
            shown.clear();
            boxes.clear();
            const Snapshot before = snapshot(d);
            QPointer<QWidget> w = openWindow(window);
            ASSERT_TRUE(w) << name;
            fill(w, h.text, true);
            checkBoxes("typing");
            QStringList buttons;
            if (w)
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (!b->objectName().isEmpty() && !skipped(window, b->objectName()))
                        buttons << b->objectName();
            for (const QString& button : buttons) {
                if (!w)
                    break;
                // A command may have opened another window over this one.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (qobject_cast<ui::FrmDlck*>(top))
                        top->hide();
                fill(w, h.text, false);
                auto* b = w ? w->findChild<QPushButton*>(button) : nullptr;
                if (!b || !b->isEnabled() || !b->isVisibleTo(w))
                    continue;
                b->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                checkBoxes(button.toUtf8().constData());
                if (w && (button == u"CmdFind"_s || button == u"CmdSeek"_s))
                    checkNothingFound(w, button);
            }
            closeAll();
            checkBoxes("closing");
            checkChanges(before, snapshot(d), h.text);
        }
    }
}

qsizetype columnSize(const char* table, const char* column)
{
    for (const db::schema::Column& c : db::schema::table(QString::fromUtf8(table)).columns)
        if (c.name == QString::fromUtf8(column))
            return c.size;
    return 0;
}

// A list's first entry, for lists that offer only their own values.
const QString kFirstItem = u"<first>"_s;

// A record saved with one field hostile and the rest ordinary, for each of
// the record windows' free-text fields: it is either stored and reads back
// exactly as the field showed it, or refused with a message and not stored.
struct RecordCase {
    const char* window;
    const char* table;
    const char* keyControl;
    const char* keyColumn;
    // Ordinary values that pass the window's checks.
    std::vector<std::pair<const char*, QString>> ordinary;
    // The free-text fields and their columns.
    std::vector<std::pair<const char*, const char*>> fields;
};

const std::vector<RecordCase>& recordCases()
{
    static const std::vector<RecordCase> all = {
        {"FrmHyzl", "会员资料", "TxtKhbm", "编码",
         {{"TxtKhbm", u"K"_s}, {"TxtKhmc", u"赵六"_s}, {"CboKhxb", u"男"_s}, {"CboKhdj", kFirstItem}, {"TxtWork", u"澄霁公司"_s}, {"TxtKhdz", u"北京市海淀区"_s},
          {"TxtYzbm", u"100000"_s}, {"TxtTele", u"01012345678"_s}, {"TxtMail", u"k@example.com"_s},
          {"TxtXqah", u"读书"_s}, {"TxtBcsm", u"无"_s}},
         {{"TxtKhbm", "编码"}, {"TxtKhmc", "姓名"}, {"TxtWork", "单位"}, {"TxtKhdz", "地址"}, {"CboKhzy", "职业"},
          {"TxtXqah", "爱好"}, {"TxtBcsm", "补充"}}},
        {"FrmSpqk", "商品资料", "TxtHwbm", "编码",
         {{"TxtHwbm", u"G"_s}, {"TxtHWmc", u"鸭梨"_s}, {"CboHwlb", u"水果"_s}, {"TxtHwgg", u"大号"_s},
          {"TxtHwcd", u"河北省"_s}, {"TxtJldw", u"斤"_s}, {"TxtHwsj", u"5.00"_s}, {"TxtHwyt", u"食用"_s}},
         {{"TxtHwbm", "编码"}, {"TxtHWmc", "名称"}, {"CboHwlb", "类别"}, {"TxtHwgg", "规格"}, {"TxtHwcd", "产地"},
          {"TxtJldw", "单位"}, {"TxtHwyt", "用途"}}},
        {"FrmXszl", "员工资料", "TxtKhbm", "编码",
         {{"TxtKhbm", u"E"_s}, {"TxtKhmc", u"钱七"_s}, {"CboKhxb", u"女"_s}, {"TxtKhdz", u"北京市海淀区"_s}, {"TxtTele", u"01012345678"_s},
          {"TxtMail", u"e@example.com"_s}, {"TxtXqah", u"跑步"_s}, {"TxtBcsm", u"无"_s}},
         {{"TxtKhbm", "编码"}, {"TxtKhmc", "姓名"}, {"TxtKhdz", "地址"}, {"TxtXqah", "爱好"}, {"TxtBcsm", "补充"}}},
    };
    return all;
}

// Text into a control as the operator puts it there: typed or pasted, a
// memo cut by its limit.
void put(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (text == kFirstItem)
            c->setCurrentIndex(0);
        else
            ui::setComboText(c, text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        m->setPlainText(text);
    }
}

QString textOf(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    return {};
}

TEST_F(HostileInput, RecordsWithHostileFieldsReadBackExactly)
{
    db::Database& d = core::session().db();
    int serial = 0;
    for (const RecordCase& rc : recordCases()) {
        for (const auto& [field, column] : rc.fields) {
            for (const Hostile& h : hostileTexts()) {
                SCOPED_TRACE(std::string(rc.window) + "." + field + ", " + h.what);
                boxes.clear();
                QPointer<QWidget> w = openWindow(QString::fromLatin1(rc.window));
                ASSERT_TRUE(w);
                const QString serialText = QStringLiteral("%1").arg(++serial, 4, 10, QLatin1Char('0'));
                for (const auto& [name, value] : rc.ordinary) {
                    auto* c = w->findChild<QWidget*>(QString::fromLatin1(name));
                    ASSERT_NE(c, nullptr) << name;
                    // The key is made unique; the hostile field gets its text after the ordinary one.
                    QString text = QString::fromLatin1(name) == QLatin1String(rc.keyControl) ? value + serialText : value;
                    put(c, text);
                }
                auto* target = w->findChild<QWidget*>(QString::fromLatin1(field));
                ASSERT_NE(target, nullptr) << field;
                put(target, textOf(target) + h.text);
                const QString typed = textOf(target);
                auto* key = w->findChild<QWidget*>(QString::fromLatin1(rc.keyControl));
                const QString keyText = textOf(key).trimmed();
                w->findChild<QPushButton*>(u"CmdSave"_s)->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

                auto st = d.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(db::schema::quoted(QString::fromUtf8(column)),
                                             db::schema::quoted(QString::fromUtf8(rc.table)),
                                             db::schema::quoted(QString::fromUtf8(rc.keyColumn))));
                st.bind(1, keyText);
                if (st.step()) {
                    const QString stored = st.text(0);
                    EXPECT_TRUE(stored == typed || stored == typed.trimmed())
                        << "stored " << stored.left(60).toStdString() << " (" << stored.size() << ") for "
                        << typed.left(60).toStdString() << " (" << typed.size() << ")";
                } else {
                    // Refused: said to the operator, and by the engine only
                    // when the text is longer than the column.
                    const bool fits = typed.trimmed().toUcs4().size() <= columnSize(rc.table, column);
                    bool refused = false;
                    for (const msgbox::Box& b : boxes) {
                        refused = refused || b.buttons == msgbox::Buttons::Ok;
                        if (fits) {
                            EXPECT_FALSE(b.text.contains(u"错误号码"_s)) << b.text.toStdString();
                        }
                    }
                    EXPECT_TRUE(refused) << "nothing stored and nothing said";
                }
                checkBoxes("CmdSave");
            }
        }
    }
}

// Each text criterion of each query window alone hostile, the others as the
// window opens: the search raises no SQL error and finds none of the shop's
// records (a wildcard typed by the operator matches only itself).
TEST_F(HostileInput, EachQueryCriterionAloneFindsNothingUnexpected)
{
    for (const char* name : kWindows) {
        const QString window = QString::fromLatin1(name);
        QPointer<QWidget> w = openWindow(window);
        ASSERT_TRUE(w) << name;
        QString search;
        for (const char* b : {"CmdFind", "CmdSeek"})
            if (w->findChild<QPushButton*>(QString::fromLatin1(b)))
                search = QString::fromLatin1(b);
        std::vector<QString> fields;
        for (const QPointer<QLineEdit>& e : textControls(w).lines)
            fields.push_back(e->objectName().isEmpty() ? e->parentWidget()->objectName() : e->objectName());
        if (search.isEmpty() || fields.empty())
            continue;
        for (const QString& field : fields) {
            for (const Hostile& h : hostileTexts()) {
                SCOPED_TRACE(std::string(name) + "." + field.toStdString() + ", " + h.what);
                boxes.clear();
                w = openWindow(window);
                ASSERT_TRUE(w);
                auto* control = w->findChild<QWidget*>(field);
                ASSERT_NE(control, nullptr);
                put(control, h.text);
                w->findChild<QPushButton*>(search)->click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                checkBoxes(search.toUtf8().constData());
                if (w)
                    checkNothingFound(w, search);
            }
        }
    }
}

}  // namespace
