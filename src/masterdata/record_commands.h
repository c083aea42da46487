#pragma once

#include "core/session.h"
#include "masterdata/record_store.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QDateEdit>
#include <QPushButton>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The record windows (members, goods, employees) as data: which record
// field sits in which control and grid column, and the one flow behind
// their 保存, 修改 and 删除.
namespace masterdata {

// One field of a record window: the record's member, the control showing
// it, its grid column (-1: not in the grid) and the field a refusal names.
template <typename Record, typename Field>
struct FieldBinding {
    std::variant<QString Record::*, QDate Record::*> member;
    QWidget* control = nullptr;
    int gridColumn = -1;
    std::optional<Field> field{};
};

template <typename Record, typename Field>
class RecordFields {
public:
    using Binding = FieldBinding<Record, Field>;

    RecordFields() = default;
    explicit RecordFields(std::vector<Binding> bindings) : m_bindings(std::move(bindings)) {}

    // The record as the controls hold it, untrimmed.
    Record read() const
    {
        Record r;
        for (const Binding& b : m_bindings) {
            if (auto text = std::get_if<QString Record::*>(&b.member))
                r.**text = ui::controlText(b.control);
            else
                r.*std::get<QDate Record::*>(b.member) = ui::pickerDate(static_cast<QDateEdit*>(b.control));
        }
        return r;
    }

    // Puts the record into the controls; a stored record is shown trimmed,
    // a checked one as it will be stored. A record without a date shows an
    // empty picker.
    void show(const Record& r, bool trim = true) const
    {
        for (const Binding& b : m_bindings) {
            if (auto text = std::get_if<QString Record::*>(&b.member))
                ui::setControlText(b.control, trim ? (r.**text).trimmed() : r.**text);
            else
                ui::setPickerDate(static_cast<QDateEdit*>(b.control), r.*std::get<QDate Record::*>(b.member));
        }
    }

    // A clicked grid row into the controls, each cell trimmed.
    void showRow(const ui::FlexGrid* grid, int row) const
    {
        for (const Binding& b : m_bindings) {
            if (b.gridColumn < 0)
                continue;
            const QString cell = grid->text(row, b.gridColumn).trimmed();
            if (std::holds_alternative<QString Record::*>(b.member))
                ui::setControlText(b.control, cell);
            else
                ui::setPickerDate(static_cast<QDateEdit*>(b.control), QDate::fromString(cell, ui::kDateFormat));
        }
    }

    // A click on a grid row: a data row becomes current and fills the controls.
    void showClickedRow(ui::FlexGrid* grid, int row) const
    {
        if (!ui::isDataRow(grid, row))
            return;
        grid->setRow(row);
        showRow(grid, row);
    }

    // The window's SrNrJy: reads the controls, runs the check on the record
    // (which trims it and fills its stored blanks) and puts the result back
    // on screen; a refusal is shown and its field gets the focus.
    template <typename Check>
    std::optional<Record> checked(Check check) const
    {
        Record r = read();
        const auto failure = check(r);
        show(r, false);
        if (failure) {
            ui::showFailure(failure->message, failure->question, controlOf(failure->field), failure->select);
            return std::nullopt;
        }
        return r;
    }

    QWidget* controlOf(Field f) const
    {
        for (const Binding& b : m_bindings)
            if (b.field == f)
                return b.control;
        return nullptr;
    }

private:
    std::vector<Binding> m_bindings;
};

// The commands of a record window around its store. `validate` is the
// window's own check (it shows its refusal); `insert` and `update` write
// a checked record.
template <typename Record>
struct RecordFlow {
    const RecordStore* store = nullptr;
    std::function<std::optional<Record>()> validate;
    std::function<void(db::Database&, const Record&)> insert;
    std::function<void(db::Database&, const Record&)> update;
    std::function<void()> refresh;  // the window's Qpcls
    QWidget* codeBox = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* editButton = nullptr;

    // 保存: a new record only.
    void save() const { write(true); }
    // 修改: a stored record only; its code never changes.
    void change() const { write(false); }

    // Enter on a code long enough to look up: a stored record fills the
    // controls and the focus goes to 修改; an unknown code starts a new
    // record at `nextBox`.
    template <typename Fields>
    void lookUp(const Fields& fields, const QString& code,
                const std::function<std::optional<Record>(db::Database&, const QString&)>& find, QWidget* nextBox) const
    {
        ui::guarded([&] {
            const std::optional<Record> found = find(core::session().db(), code);
            if (!found) {
                ui::focusSelect(nextBox);
                return;
            }
            fields.show(*found);
            editButton->setFocus();
        });
    }

    // 删除: the administrator's; a record with sale lines is asked for twice.
    void remove() const
    {
        if (!ui::administratorOnly())
            return;
        const RecordMessages& m = store->messages();
        if (!ui::msgbox::question(m.deleteQuestion))
            return;
        const std::optional<Record> r = validate();
        if (!r)
            return;
        ui::guarded([&] {
            db::Database& d = core::session().db();
            if (!store->exists(d, r->code)) {
                ui::msgbox::info(m.notStoredToDelete);
                saveButton->setFocus();
                return;
            }
            if (store->hasSales(d, r->code) && !ui::msgbox::question(m.deleteSalesQuestion)) {
                editButton->setFocus();
                return;
            }
            store->deleteWithSales(d, r->code);
            refresh();
        });
    }

private:
    void write(bool adding) const
    {
        const RecordMessages& m = store->messages();
        const QString& question = adding ? m.saveQuestion : m.editQuestion;
        if (!question.isEmpty() && !ui::msgbox::question(question))
            return;
        const std::optional<Record> r = validate();
        if (!r)
            return;
        ui::guarded([&] {
            ui::WaitCursor wait;
            db::Database& d = core::session().db();
            if (store->exists(d, r->code) == adding) {
                wait.release();
                ui::msgbox::info(adding ? m.alreadyStored : m.notStoredToEdit);
                (adding ? editButton : saveButton)->setFocus();
                return;
            }
            adding ? insert(d, *r) : update(d, *r);
            wait.release();
            refresh();
            codeBox->setFocus();
        });
    }
};

}  // namespace masterdata
