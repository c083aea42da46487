// Every money and quantity box of the windows, typed into key by key: what
// a number can hold goes in, other keys are dropped without a message (an
// unexpected box fails the test), and a minus only where the box takes
// negative values.
#include "masterdata/batch_methods_window.h"
#include "masterdata/parameters_window.h"
#include "masterdata/price_window.h"
#include "queries/credit_query_window.h"
#include "queries/goods_query_window.h"
#include "queries/member_consumption_window.h"
#include "queries/period_query_windows.h"
#include "queries/sales_query_windows.h"
#include "sales/deposit_window.h"
#include "sales/preorder_query_window.h"
#include "sales/preorder_window.h"
#include "sales/rebate_window.h"
#include "sales/sales_window.h"
#include "support/window_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// A fixture that only reuses WindowTest, including the open() used below.
class NumberBoxes : public testing_support::WindowTest {};

// Turns a window type into a factory, so each case builds its window only when the loop reaches
// it.
template <typename W>
std::function<QWidget*()> make()
{
    return [] { return new W; };
}

TEST_F(NumberBoxes, TakeOnlyWhatANumberCanHold)
{
    // One row per window, with the object names of its number boxes and whether they take a minus.
    // The same window appears twice when its boxes differ in that.
    struct Case {
        const char* window;
        std::function<QWidget*()> make;
        std::vector<const char*> boxes;
        bool negative;
        const char* onOpening = nullptr;  // the window's own word on an empty shop
    };
    const Case cases[] = {
        {"till", make<sales::FrmSpxs>(), {"TxtZfje"}, true},
        {"deposits", make<sales::FrmHyzj>(), {"TxtBqfs"}, true, "没有持充值卡的客户内容"},
        {"rebate", make<sales::FrmKhds>(), {"TxtHyds"}, false},
        {"rebate threshold", make<sales::FrmKhds>(), {"CboHyds"}, true},
        {"pre-order", make<sales::FrmHwyd>(), {"TxtDgsl"}, false},
        {"pre-order browse", make<sales::FrmFddd>(), {"TxtSpql", "TxtSpzl"}, true},
        {"batch methods", make<masterdata::FrmXfPl>(), {"TxtJdQs", "TxtJdJz", "TxtJeQs", "TxtJeJz"}, false},
        {"parameters", make<masterdata::FrmHwds>(), {"TxtHwxs", "TxtHwzj", "TxtAkje", "TxtBkje", "TxtCkje"}, false},
        {"goods price", make<masterdata::FrmSpsj>(), {"TxtSpsj", "TxtSpds"}, false},
        {"credit query", make<queries::FrmFdxy>(), {"TxtXyye"}, true},
        {"goods query", make<queries::FrmFdsp>(), {"TxtHwsj", "TxtSpsj"}, false},
        {"member consumption", make<queries::FrmFdxf>(), {"TxtXfje1", "TxtXfje2"}, false},
        {"consumption amounts", make<queries::FrmXfJe>(), {"TxtXfje1", "TxtXfje2"}, false},
        {"employee performance", make<queries::FrmYgyj>(), {"TxtXfje1", "TxtXfje2"}, false},
    };
    for (const Case& c : cases) {
        QWidget* w = nullptr;
        {
            testing_support::MsgBoxScript script;
            if (c.onOpening)
                script.expectWarning(QString::fromUtf8(c.onOpening));
            w = open<QWidget>(c.make);
        }
        for (const char* name : c.boxes) {
            SCOPED_TRACE(std::string(c.window) + " " + name);
            // Boxes are found by object name; a renamed control fails the ASSERT, which ends the
            // whole test.
            QWidget* control = w->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr);
            auto* combo = qobject_cast<QComboBox*>(control);
            // An editable combo box is typed into through its line edit.
            QLineEdit* box = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(control);
            ASSERT_NE(box, nullptr);
            box->clear();
            // The letter and the second point are dropped and the comma is kept, so "-1,2a.5.6"
            // becomes "-1,2.56", or "1,2.56" where the minus is dropped too.
            QTest::keyClicks(box, QStringLiteral("-1,2a.5.6"));
            EXPECT_EQ(box->text(), c.negative ? u"-1,2.56" : u"1,2.56");
            box->clear();
            // A leading letter is dropped, and a point may start the number.
            QTest::keyClicks(box, QStringLiteral("x.5"));
            EXPECT_EQ(box->text(), u".5");
        }
    }
}

}  // namespace
