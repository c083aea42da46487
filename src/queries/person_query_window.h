#pragma once

#include "ui/query_window.h"

#include <QDate>

#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace queries {

// One control of a person query's criteria, in the order it is made: its
// kind and name, its typing limit, its label and place in the criteria
// grid (row, pair of columns, span), the result column a clicked row puts
// into it, and what fills its list.
struct PersonBox {
    enum Kind {
        Line,
        LineWithTip,    // a line with the tip for typed names
        Combo,          // the record column's stored values
        EditableCombo,  // the same, and anything typed
        Choice,         // a fixed list
        Date,           // in a date range frame
        Memo,
        Label,          // shown, not a criterion
    };
    Kind kind;
    const char* name;
    int limit = 0;  // typed characters (Line, Memo)
    const char* label = nullptr;
    int row = 0;
    int column = 0;
    int span = 1;
    int gridColumn = -1;          // -1: a clicked row leaves it
    const char* list = nullptr;   // the record column of a Combo, or a Choice's items with "|" between
};

// What tells the member query from the employee query.
struct PersonQueryForm {
    ui::QueryWindowSetup setup;
    std::vector<PersonBox> boxes;
    QString birthdays;          // the birthday range's title
    int joinedYearsBack = 0;    // the joining range starts on 1 January so many years back
    std::vector<std::pair<const char*, QString>> commands;  // the window's own commands with their captions
    std::vector<const char*> commandColumn;                 // every command, top to bottom
    int heightTwips = 0;
    QStringList (*values)(db::Database& db, const QString& column) = nullptr;
};

// The member and the employee query: people by any combination of their
// record's fields; a clicked person's data goes back into the same
// controls, where it can be corrected in place and mailed to.
class PersonQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    // 清屏: the criteria empty, the ranges back to their start, no rows.
    void Qpcls();

protected:
    PersonQueryWindow(const PersonQueryForm& form, QWidget* parent);

    // Trims the typed criteria in place; the query itself asks no more.
    std::optional<ui::Criteria> criteria() override;
    void noRows() override;

    template <typename T>
    T* box(const char* name) const
    {
        return findChild<T*>(QString::fromLatin1(name));
    }
    bool hasRows() const;
    // A clicked row into the boxes; both ranges collapse onto the person's
    // own dates, so 查询 finds him again.
    void showRow(int row, const QDate& birthday, const QDate& joined);
    // The mail sender for the person, or the warning when he has no name or mailbox.
    void mailTo(const QString& name, const QString& email, const QString& noMailbox, const QString& sender);

    // The query's fields that both kinds of person have.
    template <typename Query>
    void readQuery(Query& q) const
    {
        q.code = trimmedText(TxtHybm);
        q.name = trimmedText(TxtKhmc);
        q.sex = trimmedText(CboKhxb);
        q.nation = trimmedText(CboHymz);
        q.education = trimmedText(CboHyxl);
        q.address = trimmedText(TxtKhdz);
        q.postcode = trimmedText(TxtYzbm);
        q.notes = trimmedText(TxtBcsm);
        q.email = trimmedText(TxtMail);
        q.telephone = trimmedText(TxtTele);
        q.bornFrom = dateOf(TxtHysr1);
        q.bornTo = dateOf(TxtHysr2);
        q.joinedFrom = dateOf(TxtRhsj1);
        q.joinedTo = dateOf(TxtRhsj2);
    }
    // The record's fields that both kinds of person have, as typed; the
    // code trimmed, since it finds the record.
    template <typename Record>
    void readRecord(Record& r) const
    {
        r.code = trimmedText(TxtHybm);
        r.name = textOf(TxtKhmc);
        r.sex = textOf(CboKhxb);
        r.nation = textOf(CboHymz);
        r.education = textOf(CboHyxl);
        r.birthday = dateOf(TxtHysr1);
        r.identity = textOf(TxtSfhm);
        r.address = textOf(TxtKhdz);
        r.telephone = textOf(TxtTele);
        r.email = textOf(TxtMail);
        r.joined = dateOf(TxtRhsj1);
        r.postcode = textOf(TxtYzbm);
        r.notes = textOf(TxtBcsm);
    }
    // A refused correction: its message, the focus on its box.
    template <typename Failure>
    void refuse(const Failure& f)
    {
        refuse(f.message, f.question, boxOf(f.field));
    }
    void refuse(const QString& message, bool question, QWidget* box);
    // The box of a refused field (members and employees name theirs alike).
    template <typename Field>
    QWidget* boxOf(Field f) const
    {
        switch (f) {
        case Field::Name: return TxtKhmc;
        case Field::Sex: return CboKhxb;
        case Field::Joined: return TxtRhsj1;
        case Field::Telephone: return TxtTele;
        case Field::Postcode: return TxtYzbm;
        case Field::Identity: return TxtSfhm;
        case Field::Address: return TxtKhdz;
        case Field::Email: return TxtMail;
        case Field::Code: break;
        }
        return TxtHybm;
    }

    static QString textOf(const QWidget* w);
    static QString trimmedText(const QWidget* w);
    static QDate dateOf(const QDateEdit* d);

    QLineEdit* TxtHybm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QComboBox* CboHymz = nullptr;
    QComboBox* CboKhxb = nullptr;
    QComboBox* CboHyxl = nullptr;
    QLineEdit* TxtSfhm = nullptr;
    QDateEdit* TxtHysr1 = nullptr;
    QDateEdit* TxtHysr2 = nullptr;
    QDateEdit* TxtRhsj1 = nullptr;
    QDateEdit* TxtRhsj2 = nullptr;
    QLineEdit* TxtMail = nullptr;
    QLineEdit* TxtYzbm = nullptr;
    QLineEdit* TxtKhdz = nullptr;
    QLineEdit* TxtTele = nullptr;
    QPlainTextEdit* TxtBcsm = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdSend = nullptr;
    QPushButton* CmdHelp = nullptr;

private:
    struct Made {
        PersonBox box;
        QWidget* widget;
    };
    std::vector<Made> m_boxes;
    int m_joinedYearsBack = 0;
    QStringList (*m_values)(db::Database& db, const QString& column) = nullptr;
};

}  // namespace queries
