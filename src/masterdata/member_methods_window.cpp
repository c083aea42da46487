#include "masterdata/member_methods_window.h"

#include "core/session.h"
#include "masterdata/methods_data.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/placement.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace masterdata {

namespace {

void paintEditor(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::kLightBlue);
    p.setColor(QPalette::Button, ui::kLightBlue);
    w->setPalette(p);
}


}  // namespace

FrmHyKl::FrmHyKl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHyKl"));
    setWindowTitle(QStringLiteral("会员消费方式编辑"));
    setMouseTracking(true);

    // Load
    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setToolTip(QStringLiteral("当光标在附注说明栏中时,按ESC键,退出结束编辑,或直接按保存修改键即可"));
    MSFGrid->setFormatString(QStringLiteral("^消费方式|^折价比例|<附注说明"));
    MSFGrid->setRows(6);
    MSFGrid->setColWidth(0, 1800);
    MSFGrid->setColWidth(1, 1200);
    // The note takes the rest of the width: the grid never scrolls sideways,
    // so the method and ratio stay in sight while a note is typed.
    MSFGrid->horizontalHeader()->setStretchLastSection(true);
    MSFGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(MSFGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { MSFGrid_Click(index.row() + 1, index.column()); });

    CboXfFs = new QComboBox(this);
    CboXfFs->setObjectName(QStringLiteral("CboXfFs"));
    CboZjBl = new QComboBox(this);
    CboZjBl->setObjectName(QStringLiteral("CboZjBl"));
    TxtXfSm = new QLineEdit(this);
    TxtXfSm->setObjectName(QStringLiteral("TxtXfSm"));
    TxtXfSm->setAlignment(Qt::AlignCenter);
    ui::limitTyping(TxtXfSm, 50);
    TxtXfSm->setFrame(false);
    for (QWidget* editor : std::initializer_list<QWidget*>{CboXfFs, CboZjBl, TxtXfSm}) {
        paintEditor(editor);
        editor->hide();
        editor->installEventFilter(this);
    }

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存修改(&O)"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("关闭退出(&E)"));
    connect(CmdSave, &QPushButton::clicked, this, &FrmHyKl::CmdSave_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHyKl::CmdExit_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFGrid, 1);
    layout->addLayout(buttons);
    // Its own size, not the smaller one its contents would ask for.
    setMinimumSize(8600 / ui::FlexGrid::kTwipsPerPixel, 4200 / ui::FlexGrid::kTwipsPerPixel);

    ui::guarded([&] {
        QStringList names = methodNames(core::session().db());
        if (!names.isEmpty()) {
            MSFGrid->setRows(static_cast<int>(names.size()) + 1);
            // A sorted list; the empty entry sorts first.
            names << QString();
            QCollator order{QLocale(QLocale::Chinese, QLocale::China)};
            std::sort(names.begin(), names.end(), order);
            CboXfFs->addItems(names);
            CboXfFs->setCurrentIndex(0);
        }
    });
    for (int i = 0; i <= 99; ++i)
        CboZjBl->addItem(QString::number(i) + u'%');
    CboZjBl->setCurrentIndex(0);
}

void FrmHyKl::setMember(const QString& code)
{
    m_member = code;
}

void FrmHyKl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred across the main window, near its top.
    ui::placeChildBy(this, [](QSize free, QSize child) {
        return QPoint(qMax(0, (free.width() - child.width()) / 2), 100 / ui::FlexGrid::kTwipsPerPixel);
    });
    Activate();
}

void FrmHyKl::Activate()
{
    HyZjQk();
    MSFGrid->setRow(1);
    MSFGrid->setCol(0);
    openMethodEditor(1);
}

void FrmHyKl::HyZjQk()
{
    if (m_member.isEmpty())
        return;
    ui::guarded([&] {
        const std::vector<MemberMethodRow> rows = memberMethodRows(core::session().db(), m_member);
        // A member may hold rows of methods deleted since: the grid grows
        // to show them all rather than drop the last ones.
        if (static_cast<int>(rows.size()) + 1 > MSFGrid->rows())
            MSFGrid->setRows(static_cast<int>(rows.size()) + 1);
        int r = 1;
        for (const MemberMethodRow& row : rows) {
            MSFGrid->setText(r, 0, row.method);
            MSFGrid->setText(r, 1, row.ratio);
            MSFGrid->setText(r, 2, row.note);
            ++r;
        }
    });
}

bool FrmHyKl::rowHasMethod(int row) const
{
    return !MSFGrid->text(row, 0).trimmed().isEmpty();
}

void FrmHyKl::hideEditors()
{
    CboXfFs->hide();
    CboZjBl->hide();
    TxtXfSm->hide();
}

void FrmHyKl::placeEditor(QWidget* editor, int row, int col)
{
    m_row = row;
    m_col = col;
    MSFGrid->setRow(row);
    MSFGrid->setCol(col);
    const QRect cell = MSFGrid->cellRect().translated(MSFGrid->mapTo(this, QPoint(0, 0)));
    const int height = editor == TxtXfSm ? cell.height() : editor->sizeHint().height();
    editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void FrmHyKl::openMethodEditor(int row)
{
    int i = CboXfFs->findText(MSFGrid->text(row, 0).trimmed());
    if (i < 0)
        i = CboXfFs->findText(QString());
    CboXfFs->setCurrentIndex(i);
    placeEditor(CboXfFs, row, 0);
}

void FrmHyKl::openRatioEditor(int row, const QString& method)
{
    QString ratio = MSFGrid->text(row, 1).trimmed();
    if (ratio.isEmpty())
        ratio = ui::FindZjBl(method.trimmed());
    CboZjBl->setCurrentIndex(CboZjBl->findText(ratio));
    placeEditor(CboZjBl, row, 1);
}

void FrmHyKl::openNoteEditor(int row)
{
    TxtXfSm->setText(MSFGrid->text(row, 2));
    placeEditor(TxtXfSm, row, 2);
    TxtXfSm->selectAll();
}

void FrmHyKl::MSFGrid_Click(int row, int col)
{
    if (row < 1 || row >= MSFGrid->rows() || col < 0 || col >= MSFGrid->cols())
        return;
    hideEditors();
    // Rows are filled from the top.
    if (row > 1 && !rowHasMethod(row - 1))
        return;
    MSFGrid->setRow(row);
    MSFGrid->setCol(col);
    m_row = row;
    m_col = col;
    switch (col) {
    case 0:
        openMethodEditor(row);
        break;
    case 1:
        if (rowHasMethod(row))
            openRatioEditor(row, MSFGrid->text(row, 0));
        break;
    case 2:
        if (rowHasMethod(row) && !MSFGrid->text(row, 1).trimmed().isEmpty())
            openNoteEditor(row);
        break;
    }
}

void FrmHyKl::editorKey(QWidget* editor, QKeyEvent* key, bool& swallow)
{
    swallow = false;
    if (key->key() == Qt::Key_Escape) {
        if (editor == TxtXfSm)
            MSFGrid->setText(m_row, 2, TxtXfSm->text().trimmed());
        editor->hide();
        CmdSave->setFocus();
        swallow = true;
        return;
    }
    if (editor == TxtXfSm && key->key() == Qt::Key_Space) {
        swallow = true;
        return;
    }
    if (!ui::isEnter(key))
        return;
    swallow = true;
    const int row = m_row;
    if (editor == CboXfFs) {
        const QString method = CboXfFs->currentText();
        MSFGrid->setText(row, 0, method);
        CboXfFs->hide();
        openRatioEditor(row, method);
    } else if (editor == CboZjBl) {
        // Nothing chosen (a stored ratio the list does not hold): the cell keeps it.
        if (CboZjBl->currentIndex() >= 0)
            MSFGrid->setText(row, 1, CboZjBl->currentText());
        CboZjBl->hide();
        openNoteEditor(row);
    } else if (editor == TxtXfSm) {
        MSFGrid->setText(row, 2, TxtXfSm->text().trimmed());
        if (row >= MSFGrid->rows() - 1)
            return;
        TxtXfSm->hide();
        openMethodEditor(row + 1);
    }
}

bool FrmHyKl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor == CboXfFs || editor == CboZjBl || editor == TxtXfSm) {
            bool swallow = false;
            editorKey(editor, static_cast<QKeyEvent*>(event), swallow);
            if (swallow)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmHyKl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    hideEditors();
}

void FrmHyKl::CmdSave_Click()
{
    if (core::session().UserLevel != 1) {
        ui::msgbox::info(QStringLiteral("你非本系统的管理人员，你无权进行此操作"));
        return;
    }
    if (!ui::msgbox::question(QStringLiteral("除说明附注栏中可以不输入外，每行内容应输入完整，否则数据不能保存") +
                          QStringLiteral("\n\n") + QStringLiteral("保存上表中的内容吗?")))
        return;
    // Without a member there is nobody to save the rows for.
    if (m_member.isEmpty())
        return;
    // A note still in its editor is part of what the operator saves.
    if (TxtXfSm->isVisible())
        MSFGrid->setText(m_row, 2, TxtXfSm->text().trimmed());
    std::vector<MemberMethodRow> rows;
    for (int r = 1; r < MSFGrid->rows(); ++r)
        rows.push_back({MSFGrid->text(r, 0), MSFGrid->text(r, 1), MSFGrid->text(r, 2)});
    const bool saved = ui::guarded([&] {
        ui::WaitCursor wait;
        saveMemberMethods(core::session().db(), m_member, rows);
    });
    if (saved)
        ui::msgbox::info(QStringLiteral("数据保存完毕"));
}

void FrmHyKl::CmdExit_Click()
{
    ui::host().close(this);
}

}  // namespace masterdata
