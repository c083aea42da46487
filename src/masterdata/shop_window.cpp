/*
 * Builds the shop data window and keeps it in step with the single stored row. There are eight
 * line boxes, one per ShopField in the table's order, plus save, clear and exit buttons. The
 * window filters the key presses of every box. Enter runs enterCheck on that box, then moves on to
 * the next box, or to save after the password or an empty mailbox. Save copies the boxes into a
 * ShopData, lets prepareForSave trim and check it, and writes it with saveShopData. It then
 * reloads through Qpcls. Every refusal goes through refuse, which shows the message and selects
 * text in the failing box.
 */
#include "masterdata/shop_window.h"

#include "core/session.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/window_host.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using namespace ui;

namespace {

// One box's object name, label, typing limit and tooltip.
struct BoxDef {
    const char* name;
    const char* label;
    int limit;
    const char* tip;
};

// Entry i must describe ShopField i. The grid row, m_boxes, ShopData and the box(f) lookup all use
// that same index, so reordering entries would pair labels, checks and stored values wrongly.
constexpr BoxDef kBoxes[kShopFields] = {
    {"TxtYhmc", "用户名称", 30, "至少输入二位汉字"}, {"TxtSwdj", "税务登记", 20, "至少输入15位字符"},
    {"TxtJydz", "经营地址", 30, "至少输入四位汉字"}, {"TxtTele", "联系电话", 30, "至少输入七位字符"},
    {"TxtKhyh", "开户银行", 30, "至少输入二位汉字"}, {"TxtYhzh", "银行帐号", 50, "至少输入六位字符"},
    {"TxtXxZh", "电子信箱", 100, "至少输入六位字符"}, {"TxtXxMm", "信箱密码", 20, "至少输入六位字符"},
};

}  // namespace

FrmYhzl::FrmYhzl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmYhzl"));
    setWindowTitle(QString());
    setFont(QFont(QStringLiteral("宋体"), 10.5));

    auto* frame = new QGroupBox(QStringLiteral("用户资料登录"), this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kShopFields; ++i) {
        const BoxDef& d = kBoxes[i];
        auto* e = new QLineEdit(frame);
        e->setObjectName(QString::fromLatin1(d.name));
        limitTyping(e, d.limit);
        e->setToolTip(QString::fromUtf8(d.tip));
        ui::colourOnFocus(e);
        // Sends each box's key presses to eventFilter below, which tells the boxes apart by their
        // position in m_boxes.
        e->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromUtf8(d.label), frame), i, 0);
        grid->addWidget(e, i, 1);
        m_boxes[i] = e;
    }
    // These named pointers alias entries of m_boxes, so the handlers can reach particular boxes
    // without an index.
    TxtYhmc = m_boxes[0];
    TxtSwdj = m_boxes[1];
    TxtJydz = m_boxes[2];
    TxtTele = m_boxes[3];
    TxtKhyh = m_boxes[4];
    TxtYhzh = m_boxes[5];
    TxtXxZh = m_boxes[6];
    TxtXxMm = m_boxes[7];
    // One "*" per character, whatever the platform's own mask is.
    showStars(TxtXxMm);

    CmdSave = ui::commandButton(this, "CmdSave", QStringLiteral("保存"));
    CmdQcls = ui::commandButton(this, "CmdQcls", QStringLiteral("清屏"));
    CmdExit = ui::commandButton(this, "CmdExit", QStringLiteral("退出"));
    connect(CmdSave, &QPushButton::clicked, this, &FrmYhzl::CmdSave_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmYhzl::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmYhzl::CmdExit_Click);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdSave, CmdQcls, CmdExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Load
    Qpcls();
}

// The window is centred only on its first show; later shows leave it where it is.
void FrmYhzl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        ui::placeCentredThird(this);
    }
}

// Every box is emptied first, so the window stays blank when there is no stored row or the read
// does not succeed. Stored values are trimmed, so a stored blank " " shows as an empty box.
void FrmYhzl::Qpcls()
{
    for (QLineEdit* e : m_boxes)
        e->clear();
    ui::guarded([&] {
        if (const auto stored = readShopData(core::session().db())) {
            for (int i = 0; i < kShopFields; ++i)
                m_boxes[i]->setText((*stored)[i].trimmed());
            TxtYhmc->selectAll();
        }
    });
}

// The message comes first, then focus and selection on the failing box. For example, select 2
// selects the first two characters, and -1 selects the whole text.
void FrmYhzl::refuse(const ShopFailure& failure)
{
    ui::msgbox::info(failure.message);
    QLineEdit* e = box(failure.field);
    const int select = failure.select;
    auto mark = [e, select] {
        if (select < 0)
            e->selectAll();
        else
            e->setSelection(0, select);
    };
    e->setFocus();
    mark();
}

// Only the box where Enter was pressed is checked, and on failure focus stays there. An empty
// mailbox clears the password and skips it. Index f + 1 never runs past the last box, because
// Password (the eighth field) returns before it.
void FrmYhzl::enterPressed(ShopField f)
{
    QLineEdit* e = box(f);
    if (auto failure = enterCheck(f, e->text())) {
        refuse(*failure);
        return;
    }
    if (f == ShopField::Mailbox && TxtXxZh->text().trimmed().isEmpty()) {
        TxtXxMm->clear();
        CmdSave->setFocus();
        return;
    }
    if (f == ShopField::Password) {
        CmdSave->setFocus();
        return;
    }
    QLineEdit* next = m_boxes[static_cast<int>(f) + 1];
    next->setFocus();
    next->selectAll();
}

// All eight texts are read as typed. prepareForSave trims only the mailbox and its password, and
// may fill either with the stored blank; for example, an empty mailbox gives " " in both.
void FrmYhzl::CmdSave_Click()
{
    ShopData d;
    for (int i = 0; i < kShopFields; ++i)
        d[i] = m_boxes[i]->text();
    const auto failure = prepareForSave(d);
    // The mailbox and its password show what will be stored.
    TxtXxZh->setText(field(d, ShopField::Mailbox));
    TxtXxMm->setText(field(d, ShopField::Password));
    // The refusal comes after the write-back, so a selection counts characters of the trimmed text
    // now in the box.
    if (failure) {
        refuse(*failure);
        return;
    }
    // A db::Error shows its message and leaves the boxes as they are, so the user can retry.
    try {
        saveShopData(core::session().db(), d);
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        return;
    }
    ui::msgbox::info(QStringLiteral("用户资料保存成功"));
    // Reloading shows the row as it was stored, trimmed, rather than as typed.
    Qpcls();
    CmdExit->setFocus();
}

// Clearing reloads the stored row rather than blanking it, so it undoes unsaved edits.
void FrmYhzl::CmdQcls_Click()
{
    Qpcls();
    TxtYhmc->selectAll();
    TxtYhmc->setFocus();
}

void FrmYhzl::CmdExit_Click()
{
    ui::host().close(this);
}

// For a key press in one of the eight boxes, Space is swallowed, so no space can be typed, and
// Enter is handled here. Any other key goes on to the box. Other events and other watched objects
// go to QWidget.
bool FrmYhzl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    for (int i = 0; i < kShopFields; ++i) {
        if (watched != m_boxes[i])
            continue;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space)
            return true;
        if (ui::isEnter(key)) {
            enterPressed(static_cast<ShopField>(i));
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace masterdata
