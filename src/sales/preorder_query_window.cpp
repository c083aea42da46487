/*
 * Runs the pre-order query window on top of the shared query window: setup() gives it its grid
 * columns, sorts and export, criteria() checks the quantity range, and rows() turns the fields
 * into a PreorderQuery and keeps each listed row's PreorderKey in m_rows. A row click copies that
 * pre-order back into the fields, with one value at both ends of each range, which checked()
 * requires before 修改 or 删除. write() then sends the fields to writePreorder as a Correct or a
 * Delete, passing m_memberCode as the member's code; an ambiguous member name is picked from the
 * member list and the write runs again. The mail button notifies the members named in the listed
 * rows.
 */
#include "sales/preorder_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "masterdata/department_data.h"
#include "db/search.h"
#include "masterdata/employee_data.h"
#include "ui/mail_sender.h"
#include "masterdata/recipients.h"
#include "sales/preorder_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/placement.h"
#include "ui/search_pick.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace sales {

using namespace ui;
using ui::Criteria;

namespace {

ui::QueryWindowSetup setup()
{
    ui::QueryWindowSetup s;
    s.name = "FrmFddd";
    s.caption = QStringLiteral("会员预订商品查询浏览");
    s.windowNumber = FrmFddd::kWindowNumber;
    // The column count has to agree with the eight |-separated headings of formatString.
    s.columns = 8;
    s.formatString = QStringLiteral("^行号|<交货时间|<会员名称|<商品名称|<数量|<号码|<部门|<员工姓名");
    s.exportCaption = QStringLiteral("查询列表内容导出(&P)");
    s.exportLayout = &preorderQueryExportLayout();
    s.sortNames = {"OptDgsj", "OptDdhm", "OptHymc", "OptSpmc", "OptJbmc"};
    s.sorts = preorderQuerySorts();
    s.resortAbove = 2;
    return s;
}

// A sorted list of names led by its empty "all" entry, which is chosen;
// an error leaves it empty.
void fillNames(QComboBox* box, const std::function<QStringList(db::Database&)>& read)
{
    // A db::Error from the read is swallowed, so the window still opens, with only the blank entry
    // in the box.
    QStringList names;
    try {
        names = read(core::session().db());
    } catch (const db::Error&) {
        // The list stays empty.
    }
    fillWithAll(box, names, QString());
}

// The departments likewise, each entry with its code (the empty one has
// none): a clicked pre-order's department is chosen, and sought, by code.
void fillDepartments(QComboBox* box)
{
    std::vector<std::pair<QString, QString>> departments;
    try {
        departments = masterdata::departmentList(core::session().db());
    } catch (const db::Error&) {
        // The list stays empty.
    }
    box->clear();
    // With no departments read, the box stays empty, without even the blank "all" entry.
    if (departments.empty())
        return;
    // The blank entry carries an empty code, so write() sees no department chosen while it is
    // current.
    box->addItem(QString(), QString());
    for (const auto& [name, code] : departments)
        box->addItem(name, code);
    box->setCurrentIndex(0);
}

}  // namespace

FrmFddd::FrmFddd(QWidget* parent) : QueryWindow(setup(), parent)
{
    OptPlxs->setObjectName(QStringLiteral("OptPlss"));
    LabSl->hide();

    TxtQsSj = datePicker(this, "TxtQsSj");
    TxtJzsj = datePicker(this, "TxtJzsj");
    TxtYdhm = lineEdit(this, "TxtYdhm", 20);
    CmdXsdd = listButton(this, "CmdXsdd");
    TxtKhmc = lineEdit(this, "TxtKhmc", 5);
    CmdHymc = listButton(this, "CmdHymc");
    CboJbXm = combo(this, "CboJbXm", false);
    CboXsBm = combo(this, "CboXsBm", false);
    TxtSpmc = lineEdit(this, "TxtSpmc", 20);
    CmdSpmc = listButton(this, "CmdSpmc");
    TxtSpql = lineEdit(this, "TxtSpql", 20);
    TxtSpzl = lineEdit(this, "TxtSpzl", 20);
    for (QLineEdit* quantity : {TxtSpql, TxtSpzl})
        numberBox(quantity);
    for (QLineEdit* e : {TxtSpql, TxtSpzl})
        e->setAlignment(Qt::AlignRight);
    OptHwYf = optionButton(this, "OptHwYf", QStringLiteral("已付货"));
    OptHwWf = optionButton(this, "OptHwWf", QStringLiteral("未付货"), true);
    // The group makes the two states exclusive; rows() reads only OptHwYf, so 未付货 checked means
    // done = false.
    auto* state = new QButtonGroup(this);
    state->addButton(OptHwYf);
    state->addButton(OptHwWf);
    ChkFhWc = new QCheckBox(QStringLiteral("付货完毕"), this);
    ChkFhWc->setObjectName(QStringLiteral("ChkFhWc"));
    ChkFhWc->setToolTip(QStringLiteral("点击此处，修改货物预订完成任务情况"));
    // The code labels stay hidden; the fourth character of each name picks the member: 'H' for
    // LabHybm, 'S' for LabSpbm, and 'J' falls through to LabJbbm.
    for (const char* name : {"LabHybm", "LabSpbm", "LabJbbm"}) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->hide();
        (name[3] == 'H' ? LabHybm : name[3] == 'S' ? LabSpbm : LabJbbm) = l;
    }

    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改显示内容(&E)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除显示内容(&D)"));
    CmdSend = commandButton(this, "CmdSend", QStringLiteral("发送电子邮件(&S)"));
    alsoBusy({CmdEdit, CmdDele, CmdSend});
    connect(CmdEdit, &QPushButton::clicked, this, &FrmFddd::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmFddd::CmdDele_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FrmFddd::CmdSend_Click);
    connect(CmdXsdd, &QPushButton::clicked, this, &FrmFddd::CmdXsdd_Click);
    connect(CmdHymc, &QPushButton::clicked, this, &FrmFddd::CmdHymc_Click);
    connect(CmdSpmc, &QPushButton::clicked, this, &FrmFddd::CmdSpmc_Click);
    // Clearing resets every criterion and refills both combos, then puts the cursor back in the
    // first date.
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtQsSj->setFocus();
    });

    auto* fields = new QGridLayout;
    fields->addWidget(rangeFrame(this, QStringLiteral("交货时间"), TxtQsSj, TxtJzsj), 0, 0, 1, 4);
    fields->addWidget(rangeFrame(this, QStringLiteral("预订商品数量"), TxtSpql, TxtSpzl), 0, 4, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("订单号码"), this), 1, 0);
    fields->addLayout(withListButton(TxtYdhm, CmdXsdd), 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("会员姓名"), this), 1, 2);
    fields->addLayout(withListButton(TxtKhmc, CmdHymc), 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("商品名称"), this), 1, 4);
    fields->addLayout(withListButton(TxtSpmc, CmdSpmc), 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("经办姓名"), this), 2, 0);
    fields->addWidget(CboJbXm, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("销售门点"), this), 2, 2);
    fields->addWidget(CboXsBm, 2, 3);
    auto* states = new QHBoxLayout;
    states->addWidget(OptHwYf);
    states->addWidget(OptHwWf);
    states->addWidget(ChkFhWc);
    fields->addLayout(states, 2, 4, 1, 2);
    // The criteria keep their height; the grid takes what is left.
    fields->setRowStretch(3, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttonColumn({CmdFind, CmdEdit, CmdDele, CmdQcls, CmdPint, CmdSend, CmdExit}));
    layOutWithSortFrames(top);
    resize(ui::px(11805), ui::px(7125));

    tabChain({TxtQsSj, TxtJzsj, TxtYdhm, CmdXsdd, TxtKhmc, CmdHymc, CboJbXm, CboXsBm, TxtSpmc, CmdSpmc, TxtSpql, TxtSpzl,
              OptHwYf, OptHwWf, ChkFhWc},
             {CmdFind, CmdEdit, CmdDele, CmdQcls, CmdPint, CmdSend, CmdExit});
    // Enter in a watched control goes to onEnter, which returns whether it handled the key.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtQsSj, TxtJzsj, TxtYdhm, TxtKhmc, CboJbXm, CboXsBm, TxtSpmc, TxtSpql, TxtSpzl, OptPlxs, OptPljs});
    // Space still chooses an option.
    keys->keepBlanks(OptPlxs);
    keys->keepBlanks(OptPljs);
    // The sort options are found by the names setup() gave them; Enter on one moves to CmdFind and
    // Space still chooses it.
    for (const char* name : {"OptDgsj", "OptDdhm", "OptHymc", "OptSpmc", "OptJbmc"}) {
        auto* option = findChild<QRadioButton*>(QString::fromLatin1(name));
        keys->watch({option});
        keys->keepBlanks(option);
    }
    ReadColW();
    Qpcls();
}

void FrmFddd::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    // Placement happens on the first show only, so a window the user moved stays where it is when
    // shown again.
    if (m_placed)
        return;
    m_placed = true;
    placeTopCentred(this);
}

void FrmFddd::Qpcls()
{
    ChkFhWc->setChecked(false);
    for (QLineEdit* e : {TxtYdhm, TxtSpmc, TxtKhmc})
        e->clear();
    for (QLabel* l : {LabHybm, LabSpbm, LabJbbm})
        l->clear();
    // The default quantity range, 0.00 to 99,999.00, lets the usual quantities through until it is
    // narrowed.
    TxtSpql->setText(QStringLiteral("0.00"));
    TxtSpzl->setText(QStringLiteral("99,999.00"));
    // Delivery dates default from January 1 of this year to one month after today, so orders due
    // next month are listed too.
    const QDate today = core::clock::today();
    setPickerDate(TxtQsSj, QDate(today.year(), 1, 1));
    setPickerDate(TxtJzsj, today.addMonths(1));
    // No member code survives a clear, so a later write looks the typed name up.
    m_memberCode.clear();
    MSFGrid->clearRows();
    m_rows.clear();
    CmdPint->setEnabled(false);
    // The combos are refilled from the database on each clear, so departments and employees added
    // meanwhile appear.
    fillDepartments(CboXsBm);
    fillNames(CboJbXm, [](db::Database& d) { return masterdata::employeeNames(d); });
}

bool FrmFddd::quantityEntered(QLineEdit* box)
{
    // An unparsable text keeps the focus in the box with the cursor at its end; a valid one is
    // rewritten in the grouped form Qpcls uses.
    const auto q = Currency::parse(box->text());
    if (!q) {
        msgbox::warning(QStringLiteral("数量输入错误"));
        box->setFocus();
        box->end(false);
        return false;
    }
    box->setText(q->format(money::kGroupedShort));
    return true;
}

bool FrmFddd::onEnter(QWidget* control)
{
    // Each watched control names the one Enter moves to; false leaves controls not listed here to
    // their default handling.
    QWidget* next = nullptr;
    if (control == TxtQsSj)
        next = TxtJzsj;
    else if (control == TxtJzsj)
        next = TxtYdhm;
    else if (control == TxtYdhm) {
        // From the number, the member field gets the cursor at its end rather than a selection.
        TxtKhmc->setFocus();
        TxtKhmc->end(false);
        return true;
    } else if (control == TxtKhmc)
        next = CboJbXm;
    else if (control == CboJbXm)
        next = CboXsBm;
    else if (control == CboXsBm)
        next = TxtSpmc;
    else if (control == TxtSpmc)
        next = TxtSpql;
    else if (control == TxtSpql) {
        // The lower quantity passes the focus to the upper one only when it parses; Enter on the
        // upper one only reformats it.
        if (quantityEntered(TxtSpql))
            focusSelect(TxtSpzl);
        return true;
    } else if (control == TxtSpzl) {
        quantityEntered(TxtSpzl);
        return true;
    } else if (control == OptPlxs || control == OptPljs)
        next = findChild<QRadioButton*>(QStringLiteral("OptDgsj"));
    else if (qobject_cast<QRadioButton*>(control))
        next = CmdFind;
    if (!next)
        return false;
    focusSelect(next);
    return true;
}

std::optional<Criteria> FrmFddd::criteria()
{
    // The texts are trimmed in the boxes themselves, so rows() and the writes see the trimmed
    // values.
    for (QLineEdit* e : {TxtSpmc, TxtKhmc, TxtYdhm})
        e->setText(e->text().trimmed());
    // Both quantities must parse; they are kept in m_fewest and m_most for rows(), which reads
    // every other criterion straight from the fields, hence the empty Criteria.
    for (QLineEdit* box : {TxtSpql, TxtSpzl}) {
        const auto q = Currency::parse(box->text());
        if (!q) {
            msgbox::warning(QStringLiteral("商品预订数量输入错误"));
            focusSelect(box);
            return std::nullopt;
        }
        (box == TxtSpql ? m_fewest : m_most) = *q;
    }
    MSFGrid->clearRows();
    return Criteria{};
}

std::vector<QStringList> FrmFddd::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    // A blank combo or text matches any order, as preorderQueryRows treats an empty text.
    PreorderQuery q;
    q.from = pickerDate(TxtQsSj);
    q.to = pickerDate(TxtJzsj);
    q.number = TxtYdhm->text();
    q.member = TxtKhmc->text();
    q.employee = CboJbXm->currentText();
    q.department = CboXsBm->currentText();
    q.goods = TxtSpmc->text();
    q.fewest = m_fewest;
    q.most = m_most;
    q.done = OptHwYf->isChecked();
    PreorderList list = preorderQueryRows(db, q, orderBy);
    // The keys come in the same order as the rows returned, so grid row n is m_rows[n - 1], row 0
    // being the heading.
    m_rows = std::move(list.keys);
    return std::move(list.rows);
}

void FrmFddd::rowClicked(int row)
{
    if (row > int(m_rows.size()))
        return;
    // The row's department and member by code: the names shown need not
    // be theirs alone.
    const PreorderKey& key = m_rows[size_t(row - 1)];
    // Columns follow the query's order: 1 delivery, 2 member, 3 goods, 4 quantity, 5 number, 7
    // employee; both date ends get the delivery date and both quantity ends the row's quantity, as
    // checked() requires.
    const QDate delivery = QDate::fromString(MSFGrid->text(row, 1), QStringLiteral("yyyy-MM-dd"));
    setPickerDate(TxtQsSj, delivery);
    setPickerDate(TxtJzsj, delivery);
    TxtKhmc->setText(MSFGrid->text(row, 2).trimmed());
    m_memberCode = key.member.trimmed();
    TxtSpmc->setText(MSFGrid->text(row, 3).trimmed());
    // An unparsable quantity cell becomes a default Currency before formatting.
    const QString quantity = Currency::parse(MSFGrid->text(row, 4)).value_or(Currency()).format(money::kGroupedShort);
    TxtSpql->setText(quantity);
    TxtSpzl->setText(quantity);
    TxtYdhm->setText(MSFGrid->text(row, 5).trimmed());
    // The department is sought by its code in the item data; the employee is set by the name
    // shown.
    CboXsBm->setCurrentIndex(CboXsBm->findData(key.department));
    setComboText(CboJbXm, MSFGrid->text(row, 7).trimmed());
    // 付货完毕 starts as the queried completion, so a 修改 that leaves it alone keeps the order's state.
    ChkFhWc->setChecked(OptHwYf->isChecked());
}

bool FrmFddd::checked()
{
    for (QLineEdit* e : {TxtYdhm, TxtKhmc, TxtSpmc})
        e->setText(e->text().trimmed());
    auto refuse = [](const QString& message, QWidget* field) {
        msgbox::info(message);
        focusSelect(field);
        return false;
    };
    // The number needs at least five characters, the member name at least two.
    if (TxtYdhm->text().size() <= 4)
        return refuse(QStringLiteral("商品预订票据号码至少需要输入5位字符"), TxtYdhm);
    if (TxtKhmc->text().size() < 2)
        return refuse(QStringLiteral("会员姓名输入错误"), TxtKhmc);
    if (TxtSpmc->text().isEmpty())
        return refuse(QStringLiteral("输入商品名称"), TxtSpmc);
    const auto fewest = Currency::parse(TxtSpql->text());
    const auto most = Currency::parse(TxtSpzl->text());
    if (!fewest)
        return refuse(QStringLiteral("商品预订数量输入错误"), TxtSpql);
    if (!most)
        return refuse(QStringLiteral("商品预订数量输入错误"), TxtSpzl);
    // One pre-order at a time: one quantity and one date, as a row click leaves them.
    if (*fewest != *most)
        return refuse(QStringLiteral("商品预订数量输入错误"), TxtSpql);
    // The date ends must match as well; write() takes the start date as the delivery date.
    if (pickerDate(TxtQsSj) != pickerDate(TxtJzsj))
        return refuse(QStringLiteral("商品交货时间输入错误"), TxtQsSj);
    // The lookups say first that the name is unknown.
    QString goods = TxtSpmc->text();
    if (FindSpCode(goods).trimmed().isEmpty())
        return refuse(QStringLiteral("输入商品名称系统中没有保存"), TxtSpmc);
    QString member = TxtKhmc->text();
    if (FindHyCode(member).trimmed().isEmpty())
        return refuse(QStringLiteral("输入会员姓名系统中没有保存"), TxtKhmc);
    return true;
}

void FrmFddd::CmdEdit_Click()
{
    // 修改 and 删除 both check the fields, ask for confirmation, then share write().
    if (!checked())
        return;
    if (!msgbox::question(QStringLiteral("确认修改吗？")))
        return;
    write(false);
}

void FrmFddd::CmdDele_Click()
{
    if (!checked())
        return;
    if (!msgbox::question(QStringLiteral("确认删除吗？")))
        return;
    write(true);
}

void FrmFddd::write(bool remove)
{
    // ordered stays unset because Correct writes all but the order date; numberProposed stays
    // false, so the number typed is the one sought.
    PreorderEntry e;
    e.number = TxtYdhm->text();
    e.department = CboXsBm->currentText().trimmed();
    e.departmentCode = CboXsBm->currentData().toString();
    e.delivery = pickerDate(TxtQsSj);
    e.member = TxtKhmc->text();
    // writePreorder keeps this code while TxtKhmc still shows that member's name; otherwise it
    // looks the name up.
    e.memberCode = m_memberCode;
    e.goods = TxtSpmc->text();
    e.quantity = TxtSpql->text();
    e.employee = CboJbXm->currentText().trimmed();
    e.done = ChkFhWc->isChecked();
    // No department chosen: its lookup's message, then the order is not found.
    if (e.departmentCode.isEmpty()) {
        QString department = e.department;
        FindBmCode(department);
    }
    // An unknown employee: his lookup's message, and nothing is written.
    if (!remove) {
        QString employee = e.employee;
        if (FindYgCode(employee).trimmed().isEmpty())
            return;
    }
    // Missing stands until the call returns; a false from guardedWaiting ends write() with no
    // message of its own.
    PreorderOutcome outcome = PreorderOutcome::Missing;
    if (!guardedWaiting([&] {
            outcome = writePreorder(core::session().db(), e, remove ? PreorderWrite::Delete : PreorderWrite::Correct);
        }))
        return;
    // Several members have the name typed: picked from the list, then written.
    if (outcome == PreorderOutcome::AmbiguousMember) {
        // The QPointer covers the window closing while the list is open; the retry runs after
        // chooseMember has set m_memberCode, so the name no longer needs a lookup.
        QPointer<FrmFddd> self(this);
        chooseMember([self, remove] {
            if (self)
                self->write(remove);
        });
        return;
    }
    // Any outcome but Written, unknown goods or department included, is reported as the pre-order
    // not being on file.
    if (outcome != PreorderOutcome::Written) {
        msgbox::info(remove ? QStringLiteral("系统中没有登录此预订商品资料，不能删除")
                            : QStringLiteral("系统中没有登录此预订商品资料，不能修改"));
        return;
    }
    // A successful write clears the criteria and the grid, so the list has to be queried again.
    Qpcls();
    TxtQsSj->setFocus();
}

void FrmFddd::CmdSend_Click()
{
    // Row 0 is the heading, so fewer than two rows means nothing is listed.
    if (MSFGrid->rows() < 2)
        return;
    // The members of the rows shown, whatever the list buttons did meanwhile.
    QStringList names;
    for (int r = 1; r < MSFGrid->rows(); ++r)
        names << MSFGrid->text(r, 2);
    std::vector<core::Recipient> people;
    // A db::Error ends here; an empty result is taken as none of the listed members having a mail
    // address.
    if (!guarded([&] { people = masterdata::membersNamed(core::session().db(), names); }))
        return;
    if (people.empty()) {
        msgbox::warning(QStringLiteral("联系的会员没有信箱地址"));
        return;
    }
    ui::openMailSender(this, QStringLiteral("Ydcx"), std::move(people), QStringLiteral("通知"),
                              QStringLiteral("您预订的商品现在已经到货，请速与我们联系"));
}

void FrmFddd::CmdXsdd_Click()
{
    QPointer<FrmFddd> self(this);
    // The order number chosen is the Choice's code; the QPointer check covers the window closing
    // while the list is open.
    pickFromList(
        this, QStringLiteral("DSpddhm"), PickerLayout{QStringLiteral("请选择商品销售号码"), QStringLiteral("<商品销售号码"), {5000}},
        [](db::Database& d) { return preorderNumbers(d); }, QStringLiteral("商品销售信息尚未登录，查询失败"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            self->TxtYdhm->setText(c.code());
            self->TxtYdhm->setFocus();
        });
}

void FrmFddd::CmdHymc_Click()
{
    chooseMember({});
}

void FrmFddd::chooseMember(std::function<void()> then)
{
    QPointer<FrmFddd> self(this);
    pickMember(
        this, QStringLiteral("DHybm"), QStringLiteral("请选择会员和姓名"), QStringLiteral("会员资料尚未登录,不能使用"), CmdExit,
        [self, then](const Choice& c) {
            if (!self)
                return;
            // The picked code goes to the hidden label and to m_memberCode, which write() passes
            // on; `then` runs last, once the name is in TxtKhmc.
            self->LabHybm->setText(c.code());
            self->m_memberCode = c.code();
            self->TxtKhmc->setText(c.name());
            self->TxtKhmc->setFocus();
            if (then)
                then();
        },
        QStringLiteral("会员姓名"));
}

void FrmFddd::CmdSpmc_Click()
{
    QPointer<FrmFddd> self(this);
    pickFromList(
        this, QStringLiteral("DSpbm"), PickerLayout{QStringLiteral("请选择商品和名称"), QStringLiteral("<商品编码|<商品名称"), {3000, 2800}},
        [](db::Database& d) { return db::goodsList(d); }, QStringLiteral("商品资料尚未登录,不能使用"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            // Unlike the member's, the goods code is kept only in LabSpbm; write() sends TxtSpmc's
            // name with no goodsCode.
            self->LabSpbm->setText(c.code());
            self->TxtSpmc->setText(c.name());
            self->TxtSpmc->setFocus();
        });
}

}  // namespace sales
