#pragma once

#include "db/currency.h"
#include "queries/query_window.h"

#include <QDate>

class QDateEdit;
class QLineEdit;

namespace queries {

// 会员消费金额查询: each member's purchases per consumption method in a
// period, within an amount range.
class FrmXfJe : public QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 104;
    explicit FrmXfJe(QWidget* parent = nullptr);
    void Qpcls();

protected:
    std::optional<Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const Criteria& where, const QString& orderBy) override;

private:
    bool amountEntered(QLineEdit* box);
    bool onEnter(QWidget* control);

    QDateEdit* TxtXfsj1 = nullptr;
    QDateEdit* TxtXfsj2 = nullptr;
    QLineEdit* TxtXfje1 = nullptr;
    QLineEdit* TxtXfje2 = nullptr;
    Currency m_lower, m_upper;
};

// 销售明细查询: every sale line of a period, with a total row.
class FrmXfMx : public QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 107;
    explicit FrmXfMx(QWidget* parent = nullptr);
    // The export names the period queried.
    void CmdPint_Click() override;

protected:
    std::optional<Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const Criteria& where, const QString& orderBy) override;
    void noRows() override;

private:
    bool onEnter(QWidget* control);

    QDateEdit* TxtQsSj = nullptr;
    QDateEdit* TxtZzSj = nullptr;
};

}  // namespace queries
