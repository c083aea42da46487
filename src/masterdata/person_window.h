#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace masterdata {

// The boxes the member and the employee window have alike, for the steps
// they take alike.
struct PersonBoxes {
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* sex = nullptr;
    QComboBox* nation = nullptr;
    QComboBox* education = nullptr;
    QDateEdit* birthday = nullptr;
    QLineEdit* identity = nullptr;
    QDateEdit* joined = nullptr;
    QLineEdit* telephone = nullptr;
    QLineEdit* mail = nullptr;
    QWidget* interests = nullptr;
    QWidget* notes = nullptr;
    QWidget* save = nullptr;
};

// Enter in a box whose step both windows take alike: the code looks its
// record up, a name of fewer than two characters is refused with
// `nameRefused`, the lists move on once chosen, the telephone once empty
// or complete, the notes end on 保存. False for the window's own steps.
bool personEnterStep(const PersonBoxes& b, QWidget* box, const std::function<void()>& lookUp,
                     const QString& nameRefused);
// The part of Qpcls both take: 男 and 女 to choose from, none chosen, the
// birthday 22 years back and the joining date today.
void resetPersonBoxes(const PersonBoxes& b);

}  // namespace masterdata
