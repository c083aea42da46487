#pragma once

#include "db/currency.h"
#include "ui/query_window.h"

#include <QDate>

class QDateEdit;
class QLineEdit;

namespace queries {

// The sales totals of a period within an amount range: the frame
// "查询时期" (1 January to today), the amount frame (0.00 to 999,999.99),
// the sort lists and the four commands in a row above the grid. The
// amounts are checked before anything is read, the lower one first.
class AmountPeriodWindow : public ui::QueryWindow {
    Q_OBJECT
protected:
    // `amountTitle` names the amount frame; `lead` (optional) stands before
    // the period in the criteria row and the Enter chain.
    AmountPeriodWindow(const ui::QueryWindowSetup& setup, const QString& amountTitle, const QString& leadLabel = {},
                       QWidget* lead = nullptr, QWidget* parent = nullptr);

    // The period, amounts and sort lists back to their defaults, the grid
    // emptied.
    void resetPeriodAndAmounts();
    // Both amounts numeric and not negative (message and focus otherwise),
    // kept in m_lower and m_upper.
    bool amountsValid();
    std::optional<ui::Criteria> criteria() override;

    QWidget* m_lead = nullptr;
    QDateEdit* TxtXfsj1 = nullptr;
    QDateEdit* TxtXfsj2 = nullptr;
    QLineEdit* TxtXfje1 = nullptr;
    QLineEdit* TxtXfje2 = nullptr;
    Currency m_lower, m_upper;

private:
    bool amountEntered(QLineEdit* box);
    bool onEnter(QWidget* control);
};

// 会员消费金额查询: each member's purchases per consumption method in a
// period, within an amount range.
class FrmXfJe : public AmountPeriodWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 104;
    explicit FrmXfJe(QWidget* parent = nullptr);
    void Qpcls();

protected:
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
};

// A query of a period (the first of this month to today), its dates and
// sort lists in a column right of the grid, without a clear command; Enter
// walks the dates and the sort lists, then queries. Nothing found empties
// the grid with a warning; the export names the period.
class MonthQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    void CmdPint_Click() override;

protected:
    explicit MonthQueryWindow(const ui::QueryWindowSetup& setup, QWidget* parent = nullptr);

    std::optional<ui::Criteria> criteria() override;
    void noRows() override;
    // The export's layout for the period queried.
    virtual ui::ExportLayout exportLayout(const QDate& from, const QDate& to) const = 0;

    QDateEdit* TxtQsSj = nullptr;
    QDateEdit* TxtZzSj = nullptr;

private:
    bool onEnter(QWidget* control);
};

// 销售明细查询: every sale line of a period, with a total row.
class FrmXfMx : public MonthQueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 107;
    explicit FrmXfMx(QWidget* parent = nullptr);

protected:
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    ui::ExportLayout exportLayout(const QDate& from, const QDate& to) const override;
};

}  // namespace queries
