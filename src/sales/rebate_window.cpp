/*
 * Lets an operator set members' points to a new value for a rebate, with the rebate's date and
 * description, either for one member found by code or for every ticked member of a list whose
 * points exceed a threshold. The constructor builds and wires the controls and ends with Qpcls,
 * which also resets the window after each stored rebate and on 清屏. CmdSeek_Click fills the list,
 * keeping each member's code in Qt::UserRole for CmdPdit_Click. Both edit buttons pass through
 * checked() and then apply(), which stores through applyRebate and names the members it left out.
 * Enter in the watched fields is routed through onEnter.
 */
#include "sales/rebate_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "db/lookups.h"
#include "sales/rebate_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

using namespace ui;

FrmKhds::FrmKhds(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmKhds"));
    setWindowTitle(QStringLiteral("会员消费积点返利"));

    Frame1 = new QGroupBox(QStringLiteral("查询会员点数"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    CboHyds = combo(Frame1, "CboHyds", true);
    numberBox(CboHyds->lineEdit());
    // A typed threshold stays as typed: "40" must not complete to "400".
    CboHyds->setCompleter(nullptr);
    CmdSeek = commandButton(Frame1, "CmdSeek", QStringLiteral("查询大于输入点数的会员"));
    LstHybm = new QListWidget(Frame1);
    LstHybm->setObjectName(QStringLiteral("LstHybm"));
    LstHybm->setSortingEnabled(true);
    auto* search = new QVBoxLayout(Frame1);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(CboHyds, 1);
    threshold->addWidget(CmdSeek);
    search->addLayout(threshold);
    search->addWidget(LstHybm, 1);

    CboHybm = combo(this, "CboHybm", true);
    TxtHymc = lineEdit(this, "TxtHymc", 20);
    TxtHymc->setReadOnly(true);
    TxtHyds = lineEdit(this, "TxtHyds", 20);
    numberBox(TxtHyds, Sign::NotNegative);
    colourOnFocus(TxtHyds);
    TxtFlSj = datePicker(this, "TxtFlSj");
    TxtFlSm = memo(this, "TxtFlSm", 100, false);
    TxtFlSm->setFixedHeight(ui::px(1200));

    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("逐一修改(&E)"));
    CmdPdit = commandButton(this, "CmdPdit", QStringLiteral("修改查询的全部会员点数"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    connect(CmdSeek, &QPushButton::clicked, this, &FrmKhds::CmdSeek_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmKhds::CmdEdit_Click);
    connect(CmdPdit, &QPushButton::clicked, this, &FrmKhds::CmdPdit_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmKhds::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmKhds::CmdExit_Click);

    auto* fields = entryGrid(this,
                             {{"会员编码", CboHybm},
                              {"会员名称", TxtHymc},
                              {"修改后的点数", TxtHyds},
                              {"返利时间", TxtFlSj}},
                             1);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(new QLabel(QStringLiteral("返利说明"), this));
    right->addWidget(TxtFlSm);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 1);
    body->addLayout(right, 1);
    body->addLayout(buttonColumn({CmdEdit, CmdPdit, CmdQcls, CmdExit}));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body);
    setMinimumSize(ui::px(8385), ui::px(4380));

    // TxtHymc is read-only and is left out of the chain; its text comes only from findMember.
    setTabChain({CboHyds, CmdSeek, LstHybm, CboHybm, TxtHyds, TxtFlSj, TxtFlSm, CmdEdit, CmdPdit, CmdQcls, CmdExit});
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    // Enter in these controls goes to onEnter; its result tells EntryKeys whether the key was used
    // up there.
    keys->watch({CboHybm, TxtHyds, TxtFlSj, TxtFlSm});
    // Another code is another member: his name comes with Enter.
    connect(CboHybm, &QComboBox::editTextChanged, TxtHymc, &QLineEdit::clear);
    // Picking a code from the drop-down looks the member up at once, as Enter does.
    connect(CboHybm, &QComboBox::activated, this, [this] { findMember(); });

    Qpcls();
}

void FrmKhds::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placement and first focus happen on the first show only; later shows keep where the user
    // moved the window.
    if (m_shown)
        return;
    m_shown = true;
    // Centred across, at a seventh of the free height.
    placeChildBy(this, [](QSize free, QSize child) {
        // Both offsets are clamped at zero, so a window larger than the free area starts at the
        // top left. Example: free 1000×700, child 600×420 gives x = 200, y = 40.
        return QPoint(std::max(0, (free.width() - child.width()) / 2), std::max(0, (free.height() - child.height()) / 7));
    });
    CboHyds->setFocus();
}

void FrmKhds::Qpcls()
{
    CboHyds->clear();
    // Thresholds 100 to 100000 in steps of 100, 1000 items; index 10 is therefore "1100".
    for (int points = 100; points <= 100000; points += 100)
        CboHyds->addItem(QString::number(points));
    CboHyds->setCurrentIndex(10);
    CboHybm->clear();
    // The combo was cleared above, so a failed read of the member codes leaves it empty.
    guarded([&] { CboHybm->addItems(memberCodes(core::session().db())); });
    // No member is preselected; the empty edit text also clears TxtHymc through the
    // editTextChanged connection.
    CboHybm->setCurrentIndex(-1);
    CboHybm->setEditText(QString());
    TxtHymc->clear();
    TxtHyds->setText(QStringLiteral("0.00"));
    LstHybm->clear();
    setPickerDate(TxtFlSj, core::clock::today());
    TxtFlSm->clear();
}

void FrmKhds::CmdSeek_Click()
{
    const auto threshold = Currency::parse(CboHyds->currentText());
    if (!threshold) {
        msgbox::info(QStringLiteral("会员点数输入错误"));
        CboHyds->setFocus();
        return;
    }
    // Cleared before the query, so a failed query or an empty result leaves no stale candidates to
    // tick.
    LstHybm->clear();
    std::vector<RebateCandidate> found;
    if (!guardedWaiting([&] { found = rebateCandidates(core::session().db(), *threshold); }))
        return;
    if (found.empty()) {
        msgbox::info(QStringLiteral("没有符合查询条件的会员内容"));
        CboHyds->setFocus();
        return;
    }
    for (const RebateCandidate& c : found) {
        auto* item = new QListWidgetItem(c.entry, LstHybm);
        // The code as stored, whatever its length or blanks.
        item->setData(Qt::UserRole, c.code);
        // Every candidate starts unticked; only ticked items reach CmdPdit_Click.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void FrmKhds::findMember()
{
    const QString code = CboHybm->currentText().trimmed();
    // Codes shorter than five characters are ignored silently; checked() rejects the same lengths
    // with a message.
    if (code.size() < 5)
        return;
    std::optional<QString> name;
    if (!guarded([&] { name = db::lookup::find(core::session().db(), db::lookup::Key::HyName, code); }))
        return;
    if (!name) {
        msgbox::info(QStringLiteral("没有此会员资料"));
        focusSelect(CboHybm);
        return;
    }
    // A name in TxtHymc is what checked(true) takes as proof that the code belongs to a member.
    TxtHymc->setText(name->trimmed());
    focusSelect(TxtHyds);
}

bool FrmKhds::onEnter(QWidget* control)
{
    if (control == CboHybm) {
        findMember();
    } else if (control == TxtHyds) {
        const auto points = Currency::parse(TxtHyds->text());
        // A parsed but negative value gets the "not below zero" message; text that does not parse
        // gets the input-error one.
        if (!points || points->isNegative()) {
            msgbox::info(points ? QStringLiteral("会员点数不能小于零") : QStringLiteral("修改后的会员点数输入错误"));
            focusSelect(TxtHyds);
        } else {
            TxtFlSj->setFocus();
        }
    } else if (control == TxtFlSj) {
        TxtFlSm->setFocus();
    } else if (control == TxtFlSm) {
        // Enter starts a new line of the description once it has a first one.
        return TxtFlSm->toPlainText().isEmpty();
    } else {
        // Controls not handled here return false, leaving Enter to the control itself.
        return false;
    }
    return true;
}

bool FrmKhds::checked(bool oneMember)
{
    if (oneMember) {
        // Length four or less fails, matching the five-character minimum findMember needs before
        // it looks a code up.
        if (CboHybm->currentText().trimmed().size() <= 4) {
            msgbox::info(QStringLiteral("会员输入不能小于5位字符"));
            focusSelect(CboHybm);
            return false;
        }
        if (TxtHymc->text().trimmed().isEmpty()) {
            msgbox::info(QStringLiteral("会员姓名输入错误"));
            focusSelect(CboHybm);
            return false;
        }
    }
    // The points, description and date are checked together against today's date; the first
    // failure names the field, which is mapped to its control below.
    if (const auto f = rebateFailure(TxtHyds->text(), TxtFlSm->toPlainText(), pickerDate(TxtFlSj), core::clock::today())) {
        QWidget* field = f->field == RebateField::Points        ? static_cast<QWidget*>(TxtHyds)
                         : f->field == RebateField::Description ? static_cast<QWidget*>(TxtFlSm)
                                                                : static_cast<QWidget*>(TxtFlSj);
        showFailure(f->message, false, field, -1);
        return false;
    }
    // Every check passed: the operator's answer to the confirmation is the result.
    return msgbox::question(QStringLiteral("确认输入的内容准确吗?"));
}

void FrmKhds::apply(const QStringList& members, const QDate& stamp)
{
    // Only checked() has run before this, so the points text has passed rebateFailure; the
    // description is stored trimmed.
    Rebate r{members, *Currency::parse(TxtHyds->text()), pickerDate(TxtFlSj), stamp, TxtFlSm->toPlainText().trimmed()};
    QStringList already;
    if (!guardedWaiting([&] { already = applyRebate(core::session().db(), r); }))
        return;
    // Members in the returned list already had a rebate record for that date; the focus goes back
    // to the date so another can be chosen.
    if (!already.isEmpty()) {
        // The points change only together with their rebate's record.
        msgbox::warning(QStringLiteral("以下会员在此返利时间已有返利记录，本次返利没有保存：\n") +
                        already.join(QStringLiteral("、")));
        TxtFlSj->setFocus();
        return;
    }
    // Success resets every field, the candidate list included.
    Qpcls();
    CboHyds->setFocus();
}

void FrmKhds::CmdEdit_Click()
{
    if (!checked(true))
        return;
    // A single member is stamped with today's date.
    apply({CboHybm->currentText().trimmed()}, core::clock::today());
}

void FrmKhds::CmdPdit_Click()
{
    // With false, only the points, date and description are checked; the member fields are
    // ignored.
    if (!checked(false))
        return;
    QStringList members;
    for (int i = 0; i < LstHybm->count(); ++i)
        if (LstHybm->item(i)->checkState() == Qt::Checked)
            members << LstHybm->item(i)->data(Qt::UserRole).toString();
    // The batch is stamped with the chosen rebate date; with no item ticked, an empty list goes to
    // apply.
    apply(members, pickerDate(TxtFlSj));
}

void FrmKhds::CmdQcls_Click()
{
    Qpcls();
    CboHyds->setFocus();
}

void FrmKhds::CmdExit_Click()
{
    host().close(this);
}

}  // namespace sales
