#include "masterdata/record_window_support.h"
#include "masterdata/shop_window.h"

#include "app/main_window.h"
#include "app/session.h"
#include "ui/lookups.h"
#include "ui/buttons.h"
#include "ui/msgbox.h"
#include "ui/placement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace masterdata {

namespace {

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The mailbox password shows one "*" per character, whatever the platform's
// own mask character is.
class StarPassword : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

struct BoxDef {
    const char* name;
    const char* label;
    int limit;
    const char* tip;
};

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
        e->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromUtf8(d.label), frame), i, 0);
        grid->addWidget(e, i, 1);
        m_boxes[i] = e;
    }
    TxtYhmc = m_boxes[0];
    TxtSwdj = m_boxes[1];
    TxtJydz = m_boxes[2];
    TxtTele = m_boxes[3];
    TxtKhyh = m_boxes[4];
    TxtYhzh = m_boxes[5];
    TxtXxZh = m_boxes[6];
    TxtXxMm = m_boxes[7];
    TxtXxMm->setEchoMode(QLineEdit::Password);
    auto* star = new StarPassword;
    star->setParent(TxtXxMm);
    TxtXxMm->setStyle(star);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        ui::enterPresses(b);
        return b;
    };
    CmdSave = button("CmdSave", QStringLiteral("保存"));
    CmdQcls = button("CmdQcls", QStringLiteral("清屏"));
    CmdExit = button("CmdExit", QStringLiteral("退出"));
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

void FrmYhzl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        ui::placeCentredThird(this);
    }
}

void FrmYhzl::Qpcls()
{
    for (QLineEdit* e : m_boxes)
        e->clear();
    try {
        if (const auto stored = readShopData(app::session().db())) {
            for (int i = 0; i < kShopFields; ++i)
                m_boxes[i]->setText((*stored)[i].trimmed());
            TxtYhmc->selectAll();
        }
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmYhzl::refuse(const ShopFailure& failure)
{
    msgbox::info(failure.message);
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

void FrmYhzl::CmdSave_Click()
{
    ShopData d;
    for (int i = 0; i < kShopFields; ++i)
        d[i] = m_boxes[i]->text();
    const auto failure = prepareForSave(d);
    // The mailbox and its password show what will be stored.
    TxtXxZh->setText(field(d, ShopField::Mailbox));
    TxtXxMm->setText(field(d, ShopField::Password));
    if (failure) {
        refuse(*failure);
        return;
    }
    try {
        saveShopData(app::session().db(), d);
    } catch (const db::Error& e) {
        msgbox::error(e);
        return;
    }
    msgbox::info(QStringLiteral("用户资料保存成功"));
    Qpcls();
    CmdExit->setFocus();
}

void FrmYhzl::CmdQcls_Click()
{
    Qpcls();
    TxtYhmc->selectAll();
    TxtYhmc->setFocus();
}

void FrmYhzl::CmdExit_Click()
{
    ui::closeChild(this);
    if (auto* main = app::MdiFcjhy::instance())
        main->SetMainMenuByLevel();
}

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
        if (isEnter(key)) {
            enterPressed(static_cast<ShopField>(i));
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace masterdata
