#include "app/window_registry.h"

#include "app/login_window.h"
#include "app/routing.h"
#include "app/operator_window.h"
#include "help/about_window.h"
#include "help/background_window.h"
#include "help/help_window.h"
#include "maintenance/backup_window.h"
#include "maintenance/purge_window.h"
#include "maintenance/branch_import_window.h"
#include "maintenance/worksheet_import_window.h"
#include "masterdata/batch_methods_window.h"
#include "masterdata/department_window.h"
#include "masterdata/employee_window.h"
#include "masterdata/goods_window.h"
#include "masterdata/member_methods_window.h"
#include "masterdata/member_window.h"
#include "masterdata/methods_window.h"
#include "masterdata/parameters_window.h"
#include "masterdata/price_window.h"
#include "masterdata/shop_window.h"
#include "queries/credit_query_window.h"
#include "queries/employee_query_window.h"
#include "queries/fund_statement_window.h"
#include "queries/goods_query_window.h"
#include "queries/member_consumption_window.h"
#include "queries/member_query_window.h"
#include "queries/period_query_windows.h"
#include "queries/sales_query_windows.h"
#include "relations/birthday_query_window.h"
#include "relations/contact_query_window.h"
#include "relations/contact_window.h"
#include "relations/mail_window.h"
#include "relations/reminder_windows.h"
#include "relations/reminders.h"
#include "sales/deposit_window.h"
#include "sales/preorder_query_window.h"
#include "sales/preorder_window.h"
#include "sales/rebate_window.h"
#include "sales/recent_sales_window.h"
#include "sales/sales_window.h"

#include <QHash>

namespace app {

namespace {
QHash<QString, WindowFactory>& registry()
{
    static QHash<QString, WindowFactory> r;
    return r;
}
}  // namespace

void registerWindow(const QString& name, WindowFactory factory)
{
    if (factory)
        registry().insert(name, std::move(factory));
    else
        registry().remove(name);
}

bool hasWindow(const QString& name)
{
    return registry().contains(name);
}

QWidget* createWindow(const QString& name)
{
    auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return nullptr;
    return (*it)();
}

void registerWindows()
{
    registerWindow(QStringLiteral("frmLogin"), [] { return new frmLogin; });
    registerWindow(QStringLiteral("Frmmmwh"), [] { return new Frmmmwh; });
    registerWindow(QStringLiteral("FrmHyzl"), [] { return new masterdata::FrmHyzl; });
    registerWindow(QStringLiteral("FrmZjLx"), [] { return new masterdata::FrmZjLx; });
    registerWindow(QStringLiteral("FrmHyKl"), [] { return new masterdata::FrmHyKl; });
    registerWindow(QStringLiteral("FrmHwds"), [] { return new masterdata::FrmHwds; });
    registerWindow(QStringLiteral("FrmYhzl"), [] { return new masterdata::FrmYhzl; });
    registerWindow(QStringLiteral("FrmSpqk"), [] { return new masterdata::FrmSpqk; });
    registerWindow(QStringLiteral("FrmSpsj"), [] { return new masterdata::FrmSpsj; });
    registerWindow(QStringLiteral("FrmXszl"), [] { return new masterdata::FrmXszl; });
    registerWindow(QStringLiteral("FrmXsBm"), [] { return new masterdata::FrmXsBm; });
    registerWindow(QStringLiteral("FrmFdsp"), [] { return new queries::FrmFdsp; });
    registerWindow(QStringLiteral("FrmFdhy"), [] { return new queries::FrmFdhy; });
    registerWindow(QStringLiteral("FrmFdxf"), [] { return new queries::FrmFdxf; });
    registerWindow(QStringLiteral("FrmXfJe"), [] { return new queries::FrmXfJe; });
    registerWindow(QStringLiteral("FrmXfMx"), [] { return new queries::FrmXfMx; });
    registerWindow(QStringLiteral("FrmFdsx"), [] { return new queries::FrmFdsx; });
    registerWindow(QStringLiteral("FrmXsSk"), [] { return new queries::FrmXsSk; });
    registerWindow(QStringLiteral("FrmYgyj"), [] { return new queries::FrmYgyj; });
    registerWindow(QStringLiteral("FrmFdxy"), [] { return new queries::FrmFdxy; });
    registerWindow(QStringLiteral("FrmFdzj"), [] { return new queries::FrmFdzj; });
    registerWindow(QStringLiteral("FrmFdyg"), [] { return new queries::FrmFdyg; });
    registerWindow(QStringLiteral("FrmSpxs"), [] { return new sales::FrmSpxs; });
    registerWindow(QStringLiteral("FrmHyzj"), [] { return new sales::FrmHyzj; });
    registerWindow(QStringLiteral("FrmKhds"), [] { return new sales::FrmKhds; });
    registerWindow(QStringLiteral("FrmXfPl"), [] { return new masterdata::FrmXfPl; });
    registerWindow(QStringLiteral("FrmHyxf"), [] { return new sales::FrmHyxf; });
    registerWindow(QStringLiteral("FrmHwyd"), [] { return new sales::FrmHwyd; });
    registerWindow(QStringLiteral("FrmHylx"), [] { return new relations::FrmHylx; });
    registerWindow(QStringLiteral("FrmTxlx"), [] { return new relations::FrmTxlx; });
    registerWindow(QStringLiteral("FrmTxYd"), [] { return new relations::FrmTxYd; });
    registerWindow(QStringLiteral("FrmTxSr"), [] { return new relations::FrmTxSr; });
    registerWindow(QStringLiteral("FrmMail"), [] { return new relations::FrmMail; });
    registerWindow(QStringLiteral("FrmFddd"), [] { return new sales::FrmFddd; });
    registerWindow(QStringLiteral("FrmFdlx"), [] { return new relations::FrmFdlx; });
    registerWindow(QStringLiteral("FrmSrcx"), [] { return new relations::FrmSrcx; });
    registerWindow(QStringLiteral("Frmcopy"), [] { return new maintenance::Frmcopy; });
    registerWindow(QStringLiteral("FrmDele"), [] { return new maintenance::FrmDele; });
    registerWindow(QStringLiteral("FrmHelp"), [] { return new help::FrmHelp; });
    registerWindow(QStringLiteral("frmAbout"), [] { return new help::frmAbout; });
    registerWindow(QStringLiteral("FrmJczl"), [] { return new help::FrmJczl; });
    registerWindow(QStringLiteral("FrmFjdr"), [] { return new maintenance::FrmFjdr; });
    registerWindow(QStringLiteral("FrmLink"), [] { return new maintenance::FrmLink; });

    // The reminders: their login checks in order, and their menu commands'
    // build before the window.
    frmLogin::setReminders({relations::FindSwtx, relations::FindYdtx, relations::FindSRtx});
    using relations::Reminder;
    setCommandGate(QStringLiteral("ZlTxHy"), [] { return relations::reminderGate(Reminder::Contacts); });
    setCommandGate(QStringLiteral("ZlTxXs"), [] { return relations::reminderGate(Reminder::Deliveries); });
    setCommandGate(QStringLiteral("ZlTxSr"), [] { return relations::reminderGate(Reminder::Birthdays); });
}

}  // namespace app
