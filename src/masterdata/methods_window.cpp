/*
 * FrmZjLx is the window for entering methods: a name, a ratio chosen from 0–99, a description and
 * a use. A list of method names sits beside the fields. Choosing a name in the list loads that
 * method into the fields and keeps its code in m_code. Save adds a new name, Edit updates a method
 * found by its name, and Delete removes by m_code; each then runs Qpcls, which resets the fields
 * and reloads the list. m_unlistedRatio holds a stored ratio the list cannot show until the
 * operator picks one.
 */
#include "masterdata/methods_window.h"

#include "core/session.h"
#include "masterdata/methods_data.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

FrmZjLx::FrmZjLx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZjLx"));
    setWindowTitle(QStringLiteral("会员消费方式设定"));

    TxtZjFs = new QLineEdit(this);
    TxtZjFs->setObjectName(QStringLiteral("TxtZjFs"));
    limitTyping(TxtZjFs, 50);
    CboZjBl = new QComboBox(this);
    CboZjBl->setObjectName(QStringLiteral("CboZjBl"));
    TxtZjSm = memo(this, "TxtZjSm", 100, false);
    TxtZjSm->setFixedHeight(60);

    auto* use = new QGroupBox(QStringLiteral("用途"), this);
    OptYtXf = new QRadioButton(QStringLiteral("消费"), use);
    OptYtXf->setObjectName(QStringLiteral("OptYtXf"));
    OptYtXf->setChecked(true);
    OptYtCz = new QRadioButton(QStringLiteral("充值"), use);
    OptYtCz->setObjectName(QStringLiteral("OptYtCz"));
    auto* useLayout = new QHBoxLayout(use);
    useLayout->addWidget(OptYtXf);
    useLayout->addWidget(OptYtCz);

    ListZjFs = new QListWidget(this);
    ListZjFs->setObjectName(QStringLiteral("ListZjFs"));
    ListZjFs->setToolTip(QStringLiteral("用鼠标点击其中的内容,即可浏览编辑"));

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存(&S)"));
    CmdEdit = ui::commandButton(this, "CmdEdit", QStringLiteral("修改(&E)"));
    CmdDele = ui::commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdQcls = ui::commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("关闭退出(&C)"));

    auto* note = new QLabel(QStringLiteral("此窗口可登录商店中优惠折价方式。如贵宾卡、现金卡、优惠卡等"), this);
    note->setObjectName(QStringLiteral("LabNote"));
    note->setWordWrap(true);
    QPalette blue = note->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    note->setPalette(blue);

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("消费方式"), this), 0, 0);
    entry->addWidget(TxtZjFs, 0, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("商品折价比例"), this), 1, 0);
    entry->addWidget(CboZjBl, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("商品折价说明"), this), 2, 0);
    entry->addWidget(TxtZjSm, 2, 1, 1, 2);
    entry->addWidget(use, 3, 0, 1, 3);
    entry->addWidget(note, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdSave, CmdEdit, CmdDele, CmdQcls, CmdExit})
        buttons->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addLayout(entry, 3);
    top->addWidget(ListZjFs, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // A click loads the method and moves the focus to its name for editing.
    connect(ListZjFs, &QListWidget::itemClicked, this, &FrmZjLx::ListZjFs_Click);
    // The arrow keys in the list show each method in turn; the focus stays
    // in the list so that the next key moves on.
    connect(ListZjFs, &QListWidget::currentRowChanged, this, [this] {
        // A click reports itself (itemClicked); only the keyboard is handled here.
        if (ListZjFs->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
            showChosen(false);
    });
    connect(CmdSave, &QPushButton::clicked, this, &FrmZjLx::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmZjLx::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmZjLx::CmdDele_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmZjLx::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmZjLx::CmdExit_Click);
    // A ratio chosen from the list replaces one the list could not show.
    connect(CboZjBl, &QComboBox::activated, this, [this] { m_unlistedRatio.reset(); });

    // Only these five entry widgets are filtered; the list and the buttons keep their normal key
    // handling.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtZjFs, CboZjBl, TxtZjSm, OptYtXf, OptYtCz})
        w->installEventFilter(this);

    // Load
    Qpcls();
}

void FrmZjLx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placement happens only on the first show; later shows keep wherever the window was moved.
    if (m_placed)
        return;
    m_placed = true;
    // Centred across the main window, a seventh of the free height down.
    ui::placeChildBy(this, [](QSize room, QSize child) {
        // A room of 1000×700 and a window of 400×350 give (300, 50).
        return QPoint(qMax(0, (room.width() - child.width()) / 2), qMax(0, (room.height() - child.height()) / 7));
    });
}

void FrmZjLx::Qpcls()
{
    // With m_code cleared, Edit and Delete refuse until a method is chosen from the list again.
    m_code.clear();
    m_unlistedRatio.reset();
    TxtZjFs->clear();
    TxtZjSm->clear();
    CboZjBl->clear();
    for (int i = 0; i <= 99; ++i)
        CboZjBl->addItem(QString::number(i));
    // The list is rebuilt on each clear and always starts at 11.
    CboZjBl->setCurrentIndex(CboZjBl->findText(QStringLiteral("11")));
    ListZjFs->clear();
    ui::guarded([&] {
        ListZjFs->addItems(methodNames(core::session().db()));
    });
}

Currency FrmZjLx::chosenRatio() const
{
    // The kept ratio is used only while no list entry is selected. For example, a stored 0.125
    // reads "12.5", is not in the list, and is returned unchanged.
    if (m_unlistedRatio && CboZjBl->currentIndex() < 0)
        return *m_unlistedRatio;
    return ratioFromPercent(CboZjBl->currentText().toInt());
}

void FrmZjLx::ListZjFs_Click()
{
    showChosen(true);
}

void FrmZjLx::showChosen(bool editName)
{
    QListWidgetItem* item = ListZjFs->currentItem();
    // An empty list, no current item or a blank name loads nothing.
    if (ListZjFs->count() == 0 || !item || item->text().trimmed().isEmpty())
        return;
    ui::guarded([&] {
        const auto m = findMethodByName(core::session().db(), item->text().trimmed());
        // A name still in the list but gone from the table shows a message and moves the selection
        // to the first row.
        if (!m) {
            ui::msgbox::info(QStringLiteral("请用鼠标点击选择列表框中的内容."));
            ListZjFs->setCurrentRow(0);
            return;
        }
        m_code = m->code;
        TxtZjFs->setText(m->name.trimmed());
        const int listed = CboZjBl->findText(percentText(m->ratio));
        CboZjBl->setCurrentIndex(listed);
        m_unlistedRatio.reset();
        // Index -1 leaves the list showing nothing, and the exact stored ratio is kept for
        // chosenRatio.
        if (listed < 0)
            m_unlistedRatio = m->ratio;
        setMemoText(TxtZjSm, m->description.trimmed());
        (m->use == 1 ? OptYtXf : OptYtCz)->setChecked(true);
        if (editName) {
            TxtZjFs->setFocus();
            TxtZjFs->selectAll();
        }
    });
}

bool FrmZjLx::SrNrJy()
{
    QString name = TxtZjFs->text();
    QString description = TxtZjSm->toPlainText();
    const bool passed = checkMethodName(name, description);
    // The trimmed texts are written back even when the check fails.
    TxtZjFs->setText(name);
    setMemoText(TxtZjSm, description);
    if (!passed) {
        ui::msgbox::warning(QStringLiteral("折价方式内容至少需要输入二位字符"));
        TxtZjFs->setFocus();
        TxtZjFs->setSelection(0, 2);
        return false;
    }
    return true;
}

void FrmZjLx::CmdSave_Click()
{
    // The confirmation comes before the check, so a refused entry is warned about only after the
    // operator has confirmed.
    if (!ui::msgbox::question(QStringLiteral("确认输入保存的内容准确吗？")))
        return;
    if (!SrNrJy())
        return;
    ui::guarded([&] {
        db::Database& d = core::session().db();
        const QString name = TxtZjFs->text();
        // A name already in the table is refused, and the focus moves to Edit as the likely next
        // step.
        if (findMethodByName(d, name)) {
            ui::msgbox::info(QStringLiteral("商品折价类型重负，不能保存"));
            CmdEdit->setFocus();
            return;
        }
        // With every code taken there is nowhere to put it: nothing is added.
        addMethod(d, {QString(), name, chosenRatio(), TxtZjSm->toPlainText(), OptYtXf->isChecked() ? 1 : 0});
        Qpcls();
        TxtZjFs->setFocus();
    });
}

void FrmZjLx::CmdEdit_Click()
{
    // m_code is set only by choosing a method from the list.
    if (m_code.isEmpty()) {
        ui::msgbox::info(QStringLiteral("用鼠标点击右侧列表框中的内容，然后进行修改"));
        return;
    }
    if (!ui::msgbox::question(QStringLiteral("确认输入修改的内容准确吗？")))
        return;
    if (!SrNrJy())
        return;
    ui::guarded([&] {
        // Found by its name: a changed name is a method that does not exist.
        const Method m{m_code, TxtZjFs->text(), chosenRatio(), TxtZjSm->toPlainText(), OptYtXf->isChecked() ? 1 : 0};
        if (!updateMethod(core::session().db(), m)) {
            ui::msgbox::warning(QStringLiteral("折价类型不存在，不能修改"));
            CmdSave->setFocus();
            return;
        }
        Qpcls();
        TxtZjFs->setFocus();
    });
}

void FrmZjLx::CmdDele_Click()
{
    if (m_code.isEmpty()) {
        ui::msgbox::info(QStringLiteral("用鼠标点击选择右侧列表框中的内容，然后进行删除"));
        return;
    }
    if (!ui::msgbox::question(QStringLiteral("确认删除吗？")))
        return;
    ui::guarded([&] {
        // The method is deleted by the code loaded from the list, not by the name now in the
        // field.
        deleteMethod(core::session().db(), m_code);
        Qpcls();
        TxtZjFs->setFocus();
    });
}

void FrmZjLx::CmdQcls_Click()
{
    Qpcls();
    TxtZjFs->setFocus();
}

void FrmZjLx::CmdExit_Click()
{
    ui::host().close(this);
}

void FrmZjLx::enterPressed(QWidget* w)
{
    if (w == TxtZjFs) {
        // Applies the same two-character rule as checkMethodName, before the operator leaves the
        // name.
        if (TxtZjFs->text().trimmed().size() >= 2) {
            CboZjBl->setFocus();
        } else {
            ui::msgbox::warning(QStringLiteral("商品折价方式至少需要输入2位字符"));
            TxtZjFs->setFocus();
            TxtZjFs->setSelection(0, 2);
        }
    } else if (w == CboZjBl) {
        TxtZjSm->setFocus();
        TxtZjSm->selectAll();
    } else if (w == TxtZjSm) {
        // From the description the focus goes to 消费, whichever use is checked.
        OptYtXf->setFocus();
    } else if (w == OptYtXf || w == OptYtCz) {
        CmdSave->setFocus();
    }
}

bool FrmZjLx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Space is swallowed in the name and the description, so neither can contain typed spaces.
    if (key->key() == Qt::Key_Space && (w == TxtZjFs || w == TxtZjSm))
        return true;
    // Enter is always consumed here, so the description never receives a line break from it.
    if (ui::isEnter(key)) {
        enterPressed(w);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace masterdata
