/*
 * Handles the Enter key on the shared boxes of a person form and resets those boxes for a new
 * record. personEnterStep returns true for each box it knows, even when it keeps the focus where
 * it is; on false, the caller handles the box itself.
 */
#include "masterdata/person_window.h"

#include "core/clock.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace masterdata {

bool personEnterStep(const PersonBoxes& b, QWidget* box, const std::function<void()>& lookUp,
                     const QString& nameRefused)
{
    auto next = [](QWidget* to) { ui::focusSelect(to); };
    // The code box hands the lookup to the caller.
    if (box == b.code) {
        lookUp();
    } else if (box == b.name) {
        // A name needs at least two characters once trimmed.
        if (b.name->text().trimmed().size() > 1)
            next(b.sex);
        else
            ui::msgbox::info(nameRefused);
    } else if (box == b.sex) {
        if (b.sex->currentIndex() >= 0)
            next(b.nation);
    } else if (box == b.nation) {
        if (!b.nation->currentText().isEmpty())
            next(b.education);
    } else if (box == b.education) {
        if (!b.education->currentText().isEmpty())
            next(b.birthday);
    } else if (box == b.birthday) {
        next(b.identity);
    } else if (box == b.telephone) {
        // An empty telephone, or one of at least 7 characters, moves on; 1 to 6 characters keep
        // the focus with no message.
        const int n = int(b.telephone->text().trimmed().size());
        if (n == 0 || n >= 7)
            next(b.mail);
    } else if (box == b.interests) {
        next(b.notes);
    } else if (box == b.notes) {
        b.save->setFocus();
    } else {
        return false;
    }
    return true;
}

void resetPersonBoxes(const PersonBoxes& b)
{
    b.sex->clear();
    b.sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // With index -1 no sex is chosen, and Enter in that box does not move on until one is picked.
    b.sex->setCurrentIndex(-1);
    const QDate today = core::clock::today();
    // The birthday starts 22 years before today, and the joining date starts today.
    b.birthday->setDate(today.addYears(-22));
    b.joined->setDate(today);
}

}  // namespace masterdata
