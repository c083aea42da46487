/*
 * A window that imports members, employees or goods from a worksheet into the database, for the
 * kind its opener hands over through setKind(). On its first show it centres itself and fills the
 * blue label with the column order expected for that kind. CmdPath_Click puts the chosen file into
 * the read-only path field. CmdLink_Click confirms, runs importWorkbook with the buttons disabled
 * and the progress bar moving, and logs the outcome as an activity before showing either the
 * failure or the summary.
 */
#include "maintenance/worksheet_import_window.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/session.h"
#include "db/database.h"
#include "maintenance/worksheet_import.h"
#include "ui/controls.h"
#include "ui/file_dialog.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

using namespace ui;

namespace {

// Four pieces of the explanation; Qpcls puts a line break only after the first and joins the other
// three directly, so the second and third read as one sentence.
struct Explanation {
    const char16_t* first;
    const char16_t* second;
    const char16_t* third;
    const char16_t* fourth;
};

// An unknown kind gives nullopt, and Qpcls then leaves the label empty.
std::optional<Explanation> explanationOf(const QString& linkKind)
{
    const std::optional<WorksheetKind> kind = worksheetKind(linkKind);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case WorksheetKind::Members:
        return Explanation{u"此功能是从将EXECL表中会员资料内容，导入到数据库中。",
                           u"在导入前，用户一定要将EXECL表中的内容按“会员编码、会员姓名、会员性别、",
                           u"会员生日、身份证号、单位、通信地址、电话、信箱、入会、邮编、补充说明”排列顺序登录表中内容。",
                           u"导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“系统说明-会员资料例表”。"};
    case WorksheetKind::Employees:
        return Explanation{u"此功能是从将EXECL表中商店员工资料内容，导入到数据库中。",
                           u"在导入前，用户一定要将EXECL表中的内容按“员工编码、员工姓名、性别、",
                           u"生日、身份证号、通信地址、电话、信箱、参加工作时间、邮编、补充说明”排列顺序登录表中内容。",
                           u"导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“系统说明-员工资料例表”。"};
    case WorksheetKind::Goods:
        return Explanation{u"此功能是从将EXECL表中商品货物资料内容，导入到数据库中。",
                           u"在导入前，用户一定要将EXECL表中的内容按“商品编码、商品名称、商品类别、",
                           u"商品规格、商品产地、计量单位、商品售价、单位点数”排列顺序登录表中内容，货物产地内容不能超过30位字符或汉字。表中所有内容都必须输入，否则将影响导入数据的准确性。",
                           u"导入数据时，导入默工作薄的工作表名为“Sheet1”，导入数据的默认起点是“A2”,工作表范例请见“系统说明-商品资料例表”。"};
    }
    return std::nullopt;
}

}  // namespace

FrmLink::FrmLink(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLink"));
    setWindowTitle(QStringLiteral("导入数据"));

    LabBtnr = new QLabel(this);
    LabBtnr->setObjectName(QStringLiteral("LabBtnr"));
    LabBtnr->setWordWrap(true);
    LabBtnr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabBtnr->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    LabBtnr->setFont(songFont(10.5));
    TxtPath = lineEdit(this, "TxtPath", 1000);
    TxtPath->setReadOnly(true);
    CmdPath = commandButton(this, "CmdPath", QStringLiteral("查找EXECL工作表"));
    CmdLink = commandButton(this, "CmdLink", QStringLiteral("导入"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出"));
    // Not in the old window: a large sheet takes a while, and the operator sees it move.
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setRange(0, 100);
    ProgBar->hide();
    connect(CmdPath, &QPushButton::clicked, this, &FrmLink::CmdPath_Click);
    connect(CmdLink, &QPushButton::clicked, this, &FrmLink::CmdLink_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmLink::CmdExit_Click);

    auto* path = new QHBoxLayout;
    path->addWidget(TxtPath, 1);
    path->addWidget(CmdPath);
    auto* commands = new QHBoxLayout;
    commands->addWidget(ProgBar, 1);
    commands->addStretch();
    commands->addWidget(CmdLink);
    commands->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabBtnr, 1);
    layout->addLayout(path);
    layout->addLayout(commands);
    // The size is given in twips, the unit of ui/twips.h, and converted by ui::px.
    resize(ui::px(6600), ui::px(4350));
    setTabChain({CmdPath, CmdLink, CmdExit});
}

void FrmLink::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show places the window and clears it; a later show keeps the path already
    // chosen.
    if (m_shown)
        return;
    m_shown = true;
    placeCentredThird(this);
    // Qpcls reads m_kind, so setKind() has to come before the first show or the label stays blank.
    Qpcls();
    CmdPath->setFocus();
}

void FrmLink::Qpcls()
{
    TxtPath->clear();
    LabBtnr->clear();
    if (const std::optional<Explanation> e = explanationOf(m_kind))
        LabBtnr->setText(QString::fromUtf16(e->first) + u'\n' + QString::fromUtf16(e->second) +
                         QString::fromUtf16(e->third) + QString::fromUtf16(e->fourth) +
                         QStringLiteral("\n以上内容请切记\n如果你对以上内容确认无误，请点按导入数据开始进行导入。"));
}

void FrmLink::CmdPath_Click()
{
    // The sample workbooks of the 系统说明 menu sit in the data folder.
    QString start = QDir(core::session().dataDir).filePath(QStringLiteral("samples"));
    // Without a samples folder in the data directory, the dialog opens in the home folder.
    if (!QDir(start).exists())
        start = QDir::homePath();
    const QString chosen = ui::file_dialog::openFileName(this, QStringLiteral("导入工作表数据"), start,
                                                        QStringLiteral("工作表文件(*.xlsx *.xls *.ods)"));
    // The answer is shown as given, so an empty answer empties the path, and the next
    // CmdLink_Click then asks for a workbook.
    setWorkbook(chosen);
}

void FrmLink::setWorkbook(const QString& path)
{
    TxtPath->setText(path);
    CmdLink->setFocus();
}

// Used in pairs around the import. All three buttons are off while it runs, so it can be neither
// started twice nor left halfway. processEvents without user input repaints the bar and buttons
// but lets no click through.
void FrmLink::importing(bool on)
{
    ProgBar->setValue(0);
    ProgBar->setVisible(on);
    CmdPath->setEnabled(!on);
    CmdLink->setEnabled(!on);
    CmdExit->setEnabled(!on);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmLink::CmdLink_Click()
{
    // A path of only spaces counts as none.
    const QString path = TxtPath->text().trimmed();
    if (path.isEmpty()) {
        msgbox::plain(QStringLiteral("选择导入工作表"), msgbox::kProgramTitle);
        CmdPath->setFocus();
        return;
    }
    if (!msgbox::okCancel(QStringLiteral("导入数据工作表选择正确吗？开始导入数据，确认吗？")))
        return;
    const std::optional<WorksheetKind> kind = worksheetKind(m_kind);
    // An unknown kind gets here only after the operator confirmed, and then ends with no message.
    if (!kind)
        return;

    // The activity is named after the stored table, for example that of the goods, and each path
    // below marks it as failed or succeeded.
    core::log::Activity activity(objectName(), worksheetTable(*kind) + QStringLiteral("工作表导入"));
    const QString file = QFileInfo(path).fileName();
    QString failure;
    bool diskFault = false;
    WorksheetImportCount count;
    importing(true);
    {
        // The wait cursor's scope ends before importing(false), so the cursor is restored before
        // any message box opens.
        WaitCursor wait;
        try {
            // The callback gets 0 to 100 over reading and import together. Each call repaints the
            // bar while the import holds the event loop.
            count = importWorkbook(core::session().db(), *kind, path, core::clock::today(), [this](int percent) {
                ProgBar->setValue(percent);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const WorkbookError& e) {
            failure = e.message();
            // The reader quotes the cell it refused: a member's name or telephone.
            activity.failed(file + QStringLiteral("：") + core::log::withoutQuoted(failure));
        } catch (const db::Error& e) {
            failure = e.message();
            // Only a database error with a disk fault takes the shorter message, which does not
            // blame the worksheet.
            diskFault = e.diskFault() != db::DiskFault::None;
            activity.failed(file + QStringLiteral("：") + failure, e.code());
        }
    }
    importing(false);
    if (diskFault) {
        // The disk failed, not the worksheet: the operator is told so.
        msgbox::info(failure + QStringLiteral("\n\n本次没有导入任何数据。"));
        CmdPath->setFocus();
        return;
    }
    if (!failure.isEmpty()) {
        // All or nothing: the message says that nothing was written.
        msgbox::info(QStringLiteral("导入数据发生错误，导入数据的Execl表格式或内容有误\n") + failure +
                     QStringLiteral("\n\n本次没有导入任何数据。"));
        CmdPath->setFocus();
        return;
    }
    // For a.xlsx with 3 new rows and 1 code already held this gives "a.xlsx，新增 3 条，已有 1 条".
    QString done = QStringLiteral("%1，新增 %2 条，已有 %3 条").arg(file).arg(count.added).arg(count.skipped);
    // endRow is 0 when the data ran to the end of the sheet. With endRow 15 and rowsLeft 2 the log
    // gets "，第 15 行起 2 行没有导入".
    if (count.data.endRow > 0)
        done += QStringLiteral("，第 %1 行起 %2 行没有导入").arg(count.data.endRow).arg(count.data.rowsLeft);
    activity.succeeded(done);
    // The log line goes to the activity, and the operator sees the fuller text of
    // worksheetImportSummary.
    msgbox::plain(worksheetImportSummary(count));
    CmdExit->setFocus();
}

void FrmLink::CmdExit_Click()
{
    // The window is closed through its host rather than by closing the widget directly.
    host().close(this);
}

}  // namespace maintenance
