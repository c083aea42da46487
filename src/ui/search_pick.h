#pragma once

#include "ui/picker_window.h"
#include "db/search.h"
#include "ui/msgbox.h"

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// One search as a window runs it when Enter is pressed in a code or name
// field.
struct SearchCall {
    QString text;               // as typed; trimmed by the search
    QWidget* field = nullptr;   // gets the focus back when nothing matches
    QWidget* caller = nullptr;  // disabled while the picker is open
    QString tag;                // names the caller to the picker
    PickerLayout picker;        // caption, headers and widths of the picker
    // How a database error is shown; a few windows use the warning icon.
    ui::msgbox::ErrorVariant errorBox = ui::msgbox::ErrorVariant::Standard;
};

enum class SearchResult {
    NoHit,    // "输入内容错误" shown, focus back on the field
    OneHit,   // filled at once, no picker
    Picking,  // the picker is open on the hits; the choice is filled later
    Failed,   // database error, error box shown
};

// The pickers of the searches as most windows show them; a window whose
// columns are wider or narrower changes the widths.
PickerLayout memberSearchLayout();  // 选择会员: 会员编码, 会员姓名, 联系电话
PickerLayout goodsSearchLayout();   // 选择商品: 商品编码, 商品名称

// The member list buttons: every member by code in the picker under the
// caption (会员编码 3000, the name column 2200 twips); `emptyMessage` while
// there is no member. Returns the picker, or nullptr when none opened.
FrmDlck* pickMember(QWidget* caller, const QString& tag, const QString& caption, const QString& emptyMessage,
                    QWidget* exitButton, FrmDlck::Delivery deliver,
                    const QString& nameHeader = QStringLiteral("会员名称"));

// No hit: the warning and the focus back on the field. One hit: `fill` with
// it, no picker. Several: the picker over them (members show code, name and
// telephone; goods code and name), and `fill` with the chosen one.
SearchResult searchMembers(const SearchCall& call, std::function<void(const db::MemberHit&)> fill,
                           db::MemberForm form = db::MemberForm::Short);
SearchResult searchGoods(const SearchCall& call, std::function<void(const db::GoodsHit&)> fill,
                         db::GoodsForm form = db::GoodsForm::Short);

}  // namespace ui
