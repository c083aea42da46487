#pragma once

#include "db/currency.h"
#include "sales/bill_data.h"
#include "sales/print_layouts.h"
#include "sales/sale_data.h"
#include "sales/till_data.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
class HighlightList;
}  // namespace ui

namespace sales {

inline constexpr int kBillLines = 50;

// The till: one sale to one member. The member is found by a fragment of
// his code, name or telephone or picked from the member list; the goods
// lines are typed in an entry box that floats over the bill grid; the
// totals follow every line; 收款打印 checks the sale, asks what has to be
// asked and posts it in one transaction. The same window shows a posted
// bill again by its number and department.
class FrmSpxs : public QWidget {
    Q_OBJECT
public:
    explicit FrmSpxs(QWidget* parent = nullptr);

    // Empties the window for a new sale: lists, bill number, shop heading,
    // credit limits, one empty bill line.
    void Qpcls();

    void CmdSave_Click();
    // Prints a posted bill again, usually one brought back by 查询历史清单内容.
    void CmdPrin_Click();
    void CmdFind_Click();
    void CmdHwyd_Click();
    void CmdHylx_Click();
    void CmdLsqd_Click();
    void CmdQcls_Click();
    void CmdExit_Click();
    void CmdDele_Click();
    void CmdKhbm_Click();
    void CmdSpsr_Click();

    // The check of the composed sale before anything is asked; false after
    // its message.
    bool SrNrJy();
    // Prices every line again after a change of consumption method or ratio.
    void SpJgXg();
    // Enter in the department list: the line entry starts on line 1.
    void startEntry();

    // The editing state, for the window's tests.
    int currentLine() const { return m_line; }
    int currentColumn() const { return m_col; }
    int listMode() const { return m_listMode; }
    QString lineCode(int line) const;
    // Puts a line on the bill as it stands, adding lines up to it, for
    // tests of states the entry itself does not reach.
    void setLine(int line, const TillLine& content);
    Currency arrearsSettled() const { return m_amounts.totals().settled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Filling the window.
    void AddXsBm();
    void AddJbXm();
    void AddXsdd();
    void AddDwmc();
    void AddXyXe();
    QString SpzjFind(const QString& method);
    void FindSpzj();

    // The member.
    void FindHyQk();
    void takeMember(const QStringList& cells);
    void loadAccount();
    // Reads the member's account (again, keeping the bill, when another
    // till posted for him meanwhile). False after an error box.
    bool refreshAccount();
    void showList(int mode, std::vector<QStringList>&& rows);
    void listChosen(int row, bool byClick);
    void listCancelled();
    void hideList();

    // Enabling and disabling around lists, entry and a shown bill.
    void PinLsLb0();
    void PinLsLb1();
    void PinLsQd0();
    void PinLsQd1();

    // Totals: the amounts are kept in m_amounts and shown from there.
    void setTotal(Currency total);
    void showAmounts();
    // The amount labels from a sale's amounts: the one on the till, or a
    // bill's as stored.
    void showAmountLabels(const Sale& amounts);
    void TxtZfje_Change();
    bool TxtZfje_Enter();
    void TxtZfje_Leave();
    Currency linesTotal() const;

    // The bill lines: kept in m_bill, shown from there.
    int lines() const;
    void showLine(int line);
    void showLines();
    void placeBox();
    void hideBox();
    void entryKey(int key);
    void FindSpNr(const QString& typed);
    void fillLine(const QString& code, const QString& name, const QString& guige, const QString& unit,
                  Currency price);
    void nextLine();
    void endEntry();
    void MSFGrid_Click(int row, int col);
    void removeLastLine();

    // The member the other windows are opened for: his code, or empty
    // after the refusal when none is chosen.
    QString chosenMember(const QString& refusal);
    void openForMember(const QString& window);

    // Posting.
    bool postAndPrint(const QString& remark);
    // The bill width of the system parameters, 58 or 100; 0 after the
    // warning when it is neither.
    int billWidth();
    // The bill to print: the window's sale, or the bill brought back as stored.
    PrintedBill printedBill() const;
    void PrintBill(int paperWidth);

    bool onEnter(QWidget* control);

    QLabel* LabXdmc = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TxtKhbm = nullptr;
    QPushButton* CmdKhbm = nullptr;
    QLineEdit* TxtKhmc = nullptr;
    QLineEdit* TxtLxdh = nullptr;
    QLineEdit* TxtLxdz = nullptr;
    QDateEdit* TxtXssj = nullptr;
    QLineEdit* TxtXshm = nullptr;
    QComboBox* CboJbXm = nullptr;
    QComboBox* CboXsBm = nullptr;
    ui::FlexGrid* MSFGrid = nullptr;
    QLineEdit* TxtSrnr = nullptr;
    QPushButton* CmdSpsr = nullptr;
    QLabel* LabXshj = nullptr;
    QLineEdit* TxtXssm = nullptr;
    QLabel* LabHyjd = nullptr;
    QComboBox* CboXfFs = nullptr;
    QComboBox* CboSpZj = nullptr;
    QLabel* LabHyxy = nullptr;
    QLabel* LabZhjy = nullptr;
    QLabel* LabZhxy = nullptr;
    QLabel* LabXyye = nullptr;
    QLabel* LabYsje = nullptr;
    QLineEdit* TxtZfje = nullptr;
    QLineEdit* TxtYfyk = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LabJydz = nullptr;
    QLabel* LabLxdh = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdPrin = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* CmdHwyd = nullptr;
    QPushButton* CmdHylx = nullptr;
    QPushButton* CmdLsqd = nullptr;
    QPushButton* CmdQcls = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdDele = nullptr;
    QFrame* Fram = nullptr;
    ui::HighlightList* m_list = nullptr;

    // The member whose account the window shows: loaded by his code, and
    // the only one a sale is posted for.
    QString m_member;
    QString m_level;  // his level as stored, upper case
    // The bill number the window proposed (the lowest free one); a number
    // the operator typed instead is his, and never replaced when posting.
    QString m_proposedBill;
    // The id of the posting of the sale on the till: kept through every
    // attempt at this sale, so that one that reached the server is not
    // posted twice; a new sale gets a new one.
    QString m_postingId;
    // The stored bill brought back by 查询历史清单内容; reprinted as stored.
    std::optional<PostedBill> m_posted;
    // The line being corrected as it was, for Esc to put back.
    struct LineBackup {
        int line = 0;
        TillLine was;
    };
    std::optional<LineBackup> m_backup;
    void keepLine(int line);

    Currency m_limitA, m_limitB, m_limitC;
    TillAmounts m_amounts;
    int m_listMode = 0;
    int m_line = 0;
    int m_col = 0;
    TillLines m_bill;
    bool m_quiet = false;  // filling: no re-pricing on the ratio's change
};

}  // namespace sales
