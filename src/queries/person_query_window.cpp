/*
 * Member and employee query windows built from a PersonQueryForm. The constructor makes one widget
 * per PersonBox in the form's order and keeps each with its box in m_boxes. That list then drives
 * the grid layout, the Enter chain, the reset in Qpcls, the trimming in criteria() and the copy of
 * a clicked row in showRow. The named members are found afterwards by object name. A name that the
 * form doesn't supply, or that has another widget type, leaves its pointer null.
 */
#include "queries/person_query_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/mail_sender.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

// What every person query's frame has alike.
QueryWindowSetup withCommonSetup(QueryWindowSetup s)
{
    // Every person query fixes its first two grid columns and shares the same resortAbove value.
    s.fixedCols = 2;
    s.resortAbove = 2;
    return s;
}

}  // namespace

PersonQueryWindow::PersonQueryWindow(const PersonQueryForm& form, QWidget* parent)
    : QueryWindow(withCommonSetup(form.setup), parent), m_joinedYearsBack(form.joinedYearsBack), m_values(form.values)
{
    const QString tip = QStringLiteral("输入二位以上汉字");
    for (const PersonBox& b : form.boxes) {
        QWidget* w = nullptr;
        switch (b.kind) {
        case PersonBox::Line: w = lineEdit(this, b.name, b.limit); break;
        case PersonBox::LineWithTip: w = lineEdit(this, b.name, b.limit, tip); break;
        case PersonBox::Combo:
        // Combo and Choice build the same non-editable combo; they differ only in how Qpcls fills
        // the list.
        case PersonBox::Choice: w = combo(this, b.name, false); break;
        case PersonBox::EditableCombo: w = combo(this, b.name, true); break;
        case PersonBox::Date: w = datePicker(this, b.name); break;
        case PersonBox::Memo: w = memo(this, b.name, b.limit, false); break;
        case PersonBox::Label:
            w = new QLabel(this);
            // The object name is set by hand, so the label can be found by name like the other
            // controls.
            w->setObjectName(QString::fromLatin1(b.name));
            break;
        }
        m_boxes.push_back({b, w});
    }
    for (const Made& m : m_boxes)
        if (auto* e = qobject_cast<QLineEdit*>(m.widget))
            selectOnFocus(e);
    // These findChild lookups come after every box exists. findChild returns null for a name the
    // form doesn't contain.
    TxtHybm = box<QLineEdit>("TxtHybm");
    TxtKhmc = box<QLineEdit>("TxtKhmc");
    CboHymz = box<QComboBox>("CboHymz");
    CboKhxb = box<QComboBox>("CboKhxb");
    CboHyxl = box<QComboBox>("CboHyxl");
    TxtSfhm = box<QLineEdit>("TxtSfhm");
    TxtHysr1 = box<QDateEdit>("TxtHysr1");
    TxtHysr2 = box<QDateEdit>("TxtHysr2");
    TxtRhsj1 = box<QDateEdit>("TxtRhsj1");
    TxtRhsj2 = box<QDateEdit>("TxtRhsj2");
    TxtMail = box<QLineEdit>("TxtMail");
    TxtYzbm = box<QLineEdit>("TxtYzbm");
    TxtKhdz = box<QLineEdit>("TxtKhdz");
    TxtTele = box<QLineEdit>("TxtTele");
    TxtBcsm = box<QPlainTextEdit>("TxtBcsm");

    // The form's own commands are created before CmdEdit and CmdSend are looked up by name, so
    // this order is needed.
    for (const auto& [name, caption] : form.commands)
        alsoBusy({commandButton(this, name, caption)});
    CmdEdit = box<QPushButton>("CmdEdit");
    CmdSend = box<QPushButton>("CmdSend");
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("操作帮助(&H)"));
    CmdHelp->hide();
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        TxtHybm->setFocus();
    });

    auto* fields = new QGridLayout;
    // The label goes to column `column*2` and the widget to the next column, spanning `span`. For
    // example, column 1 gives label column 2 and widget column 3. Boxes without a label are not
    // placed by this loop.
    for (const Made& m : m_boxes) {
        if (!m.box.label)
            continue;
        fields->addWidget(new QLabel(QString::fromUtf8(m.box.label), this), m.box.row, m.box.column * 2);
        fields->addWidget(m.widget, m.box.row, m.box.column * 2 + 1, 1, m.box.span);
    }
    // The date pickers sit in two range frames on row 2, covering grid columns 0–3 and 4–7.
    fields->addWidget(rangeFrame(this, form.birthdays, TxtHysr1, TxtHysr2), 2, 0, 1, 4);
    fields->addWidget(rangeFrame(this, QStringLiteral("加盟时间"), TxtRhsj1, TxtRhsj2), 2, 4, 1, 4);
    auto* commands = new QVBoxLayout;
    // Each name in commandColumn must already name a button, either the base's or one created
    // above.
    for (const char* name : form.commandColumn)
        commands->addWidget(box<QPushButton>(name));
    commands->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(commands);
    layOutWithSortFrames(top);
    resize(px(11805), px(form.heightTwips));

    // Enter moves along the criteria of the window's tab chain.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return nextCriterion(c); });
    // Label boxes show data only and are kept out of the Enter chain.
    for (const Made& m : m_boxes)
        if (m.box.kind != PersonBox::Label)
            keys->watch({m.widget});
    ReadColW();
    Qpcls();
}

void PersonQueryWindow::Qpcls()
{
    const QDate today = core::clock::today();
    for (const Made& m : m_boxes) {
        // Line edits, memos and labels are emptied. Combo boxes don't match these casts and are
        // handled by kind.
        if (auto* e = qobject_cast<QLineEdit*>(m.widget))
            e->clear();
        else if (auto* memoBox = qobject_cast<QPlainTextEdit*>(m.widget))
            memoBox->clear();
        else if (auto* label = qobject_cast<QLabel*>(m.widget))
            label->clear();
        else if (m.box.kind == PersonBox::Choice) {
            auto* c = static_cast<QComboBox*>(m.widget);
            c->clear();
            // A Choice list such as "a|b" gives the two items a and b, with no item selected.
            c->addItems(QString::fromUtf8(m.box.list).split(u'|'));
            c->setCurrentIndex(-1);
        }
    }
    // The birthday range starts on 1 January sixty years back. The joining range starts
    // m_joinedYearsBack years back; for example, 5 in year Y gives 1 January of Y−5.
    setPickerDate(TxtHysr1, QDate(today.year() - 60, 1, 1));
    setPickerDate(TxtHysr2, today);
    setPickerDate(TxtRhsj1, QDate(today.year() - m_joinedYearsBack, 1, 1));
    setPickerDate(TxtRhsj2, today);
    MSFGrid->clearRows();
    LabSl->clear();
    // The database lists are filled last and inside guarded, so a failing read leaves the other
    // criteria already reset.
    guarded([&] {
        db::Database& d = core::session().db();
        for (const Made& m : m_boxes)
            if (m.box.kind == PersonBox::Combo || m.box.kind == PersonBox::EditableCombo)
                resetList(static_cast<QComboBox*>(m.widget), m_values(d, QString::fromUtf8(m.box.list)));
    });
}

// Only line edits and memos are trimmed here; combo texts are trimmed later by readQuery.
std::optional<Criteria> PersonQueryWindow::criteria()
{
    for (const Made& m : m_boxes) {
        if (auto* e = qobject_cast<QLineEdit*>(m.widget))
            e->setText(e->text().trimmed());
        else if (auto* memoBox = qobject_cast<QPlainTextEdit*>(m.widget))
            setMemoText(memoBox, memoBox->toPlainText().trimmed());
    }
    return Criteria{};
}

void PersonQueryWindow::noRows()
{
    msgbox::info(QStringLiteral("没有符合查询条件的内容"));
    focusSelect(TxtHybm);
}

bool PersonQueryWindow::hasRows() const
{
    // A grid of one row counts as having no results.
    return MSFGrid->rows() > 1;
}

void PersonQueryWindow::showRow(int row, const QDate& birthday, const QDate& joined)
{
    // Each box with a result column gets that column's trimmed text from the clicked row; boxes
    // with gridColumn −1 keep their contents.
    for (const Made& m : m_boxes)
        if (m.box.gridColumn >= 0)
            setControlText(m.widget, MSFGrid->text(row, m.box.gridColumn).trimmed());
    for (QDateEdit* d : {TxtHysr1, TxtHysr2})
        setPickerDate(d, birthday);
    for (QDateEdit* d : {TxtRhsj1, TxtRhsj2})
        setPickerDate(d, joined);
    TxtHybm->setFocus();
}

void PersonQueryWindow::mailTo(const QString& name, const QString& email, const QString& noMailbox,
                               const QString& sender)
{
    // A name or mailbox that is blank after trimming shows `noMailbox` instead of opening the
    // sender.
    if (name.trimmed().isEmpty() || email.trimmed().isEmpty()) {
        msgbox::warning(noMailbox);
        return;
    }
    ui::openMailSender(this, sender, {{name.trimmed(), email.trimmed()}});
}

void PersonQueryWindow::refuse(const QString& message, bool question, QWidget* box)
{
    showFailure(message, question, box, -1);
}

// Untrimmed, so readRecord keeps fields exactly as typed.
QString PersonQueryWindow::textOf(const QWidget* w)
{
    return controlText(w);
}

QString PersonQueryWindow::trimmedText(const QWidget* w)
{
    return controlText(w).trimmed();
}

QDate PersonQueryWindow::dateOf(const QDateEdit* d)
{
    return pickerDate(d);
}

}  // namespace queries
