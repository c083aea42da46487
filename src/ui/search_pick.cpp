/*
 * Runs a member or goods search against the session's database and turns the hits into one of four
 * results. run() wraps the database call in guardedWaiting and reports Failed when that returns
 * false; otherwise present() chooses. No hit shows the warning and puts the focus back on the
 * field; one hit is filled at once; several open the picker, whose choice is filled later.
 * memberSearchLayout and goodsSearchLayout give the default picker captions, headers and widths,
 * and pickMember opens the whole member list through pickFromList.
 */
#include "ui/search_pick.h"

#include "core/session.h"
#include "db/database.h"
#include "ui/msgbox.h"

#include <QWidget>

#include <memory>

namespace ui {

namespace {

// found arrives as an rvalue so that, when there are several hits, it can be moved into shared
// storage that outlives this call.
template <typename Hit>
SearchResult present(const SearchCall& call, std::vector<Hit>&& found,
                     std::function<QStringList(const Hit&)> cells, std::function<void(const Hit&)> fill)
{
    // Only an empty result touches the field; with a null field the warning still shows but
    // nothing takes the focus.
    if (found.empty()) {
        ui::msgbox::warning(QStringLiteral("输入内容错误"));
        if (call.field)
            call.field->setFocus();
        return SearchResult::NoHit;
    }
    // A single hit never opens the picker; without a fill the hit is dropped, but the result is
    // still OneHit.
    if (found.size() == 1) {
        if (fill)
            fill(found.front());
        return SearchResult::OneHit;
    }
    // The choice arrives after present() has returned, so the callback shares ownership of the
    // hits instead of pointing at a local vector.
    auto hits = std::make_shared<std::vector<Hit>>(std::move(found));
    std::vector<QStringList> rows;
    rows.reserve(hits->size());
    for (const Hit& h : *hits)
        rows.push_back(cells(h));
    // The picker shows the rows in the order of the hits, so the chosen
    // grid row is the hit of the same place.
    FrmDlck::open(
        call.caller, call.tag, call.picker, std::move(rows),
        [hits, fill](const Choice& choice) {
            // Picker rows count from 1, so row 1 is hit 0, and row 3 of three hits gives i = 2. A
            // row of 0 wraps to a huge index and fails the size check, like a row past the last
            // hit.
            const size_t i = static_cast<size_t>(choice.row - 1);
            if (fill && i < hits->size())
                fill((*hits)[i]);
        },
        call.field);
    return SearchResult::Picking;
}

// The lambda assigns into found so the hits leave guardedWaiting; on a false return nothing is
// presented.
template <typename Hit, typename Find>
SearchResult run(const SearchCall& call, Find find, std::function<QStringList(const Hit&)> cells,
                 std::function<void(const Hit&)> fill)
{
    std::vector<Hit> found;
    if (!guardedWaiting([&] { found = find(core::session().db()); }, call.errorBox))
        return SearchResult::Failed;
    return present<Hit>(call, std::move(found), std::move(cells), std::move(fill));
}

}  // namespace

PickerLayout memberSearchLayout()
{
    // Widths are in twips, one per header: 3000 twips is px(3000) = 200 pixels at 96 dpi.
    return {QStringLiteral("选择会员"), QStringLiteral("<会员编码|<会员姓名|<联系电话"), {3000, 1500, 2000}};
}

// Only the name column's header varies; the code column is fixed at 3000 twips.
FrmDlck* pickMember(QWidget* caller, const QString& tag, const QString& caption, const QString& emptyMessage,
                    QWidget* exitButton, FrmDlck::Delivery deliver, const QString& nameHeader)
{
    return pickFromList(caller, tag, PickerLayout{caption, QStringLiteral("<会员编码|<") + nameHeader, {3000, 2200}},
                        [](db::Database& d) { return db::memberList(d); }, emptyMessage, exitButton, std::move(deliver));
}

PickerLayout goodsSearchLayout()
{
    return {QStringLiteral("选择商品"), QStringLiteral("<商品编码|<商品名称"), {3500, 2800}};
}

SearchResult searchMembers(const SearchCall& call, std::function<void(const db::MemberHit&)> fill, db::MemberForm form)
{
    // The find lambda captures call and form by reference; run() calls it before this function
    // returns.
    return run<db::MemberHit>(
        call, [&](db::Database& d) { return db::findMembers(d, call.text, form); },
        [](const db::MemberHit& h) { return QStringList{h.code, h.name, h.phone}; }, std::move(fill));
}

SearchResult searchGoods(const SearchCall& call, std::function<void(const db::GoodsHit&)> fill, db::GoodsForm form)
{
    // Goods hits fill two cells, code and name, the two columns goodsSearchLayout lays out.
    return run<db::GoodsHit>(
        call, [&](db::Database& d) { return db::findGoods(d, call.text, form); },
        [](const db::GoodsHit& h) { return QStringList{h.code, h.name}; }, std::move(fill));
}

}  // namespace ui
