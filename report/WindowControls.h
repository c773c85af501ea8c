#pragma once

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QStringList>
#include <functional>

class QAction;
class QButtonGroup;
class QCalendarWidget;
class QKeyEvent;

namespace db {
class ClientDataSet;
}

namespace report {

// A lookup box over a client data set: shows one field of every row, keyed by another. The
// chosen row becomes the data set's current row. Not bound to a data field of its own.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    LookupComboBox(QWidget* parent, const QString& name);

    void setListSource(db::ClientDataSet* list, const QString& keyField, const QString& listField);
    // Reads the rows of the list again (after the data set was reopened).
    void reload();

    // The key of the chosen row; 0 when nothing is chosen.
    double keyValue() const;
    // Chooses the row with this key; no row has it: nothing is chosen.
    void setKeyValue(double key);

    // Runs each time the drop-down list closes, whether or not the choice changed; inside
    // the handler guard.
    std::function<void()> onCloseUp;

    void showPopup() override;
    void hidePopup() override;

private:
    void rowChosen(int index);

    db::ClientDataSet* list_ = nullptr;
    QString keyField_;
    QString listField_;
    std::vector<double> keys_;
    bool popupOpen_ = false;
};

// A date box with masked input ("dd/mm/yyyy") that may be left empty, with a calendar that
// drops down from its button, Alt+Down or F4. It never keeps an impossible date: leaving it
// with one (31/02/2026, a half-typed date) raises a message naming what was typed, puts the
// date it held before back and returns the focus to it.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    DateEdit(QWidget* parent, const QString& name);

    // The date typed; an invalid QDate when the box is empty or holds no real date.
    QDate date() const;
    void setDate(const QDate& date);
    void clearDate();
    // The text as the user sees it: the date, or the empty mask.
    QString dateText() const;

    // The drop-down calendar; shown by showCalendar(), null until first shown.
    QCalendarWidget* calendar() const { return calendar_; }
    void showCalendar();
    QAction* calendarAction() const { return calendarAction_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The exit check: accepts an empty box or a real date, refuses anything else.
    void checkTyped();
    void calendarChosen(const QDate& date);

    QString accepted_; // the last text that held a real date, or empty
    QAction* calendarAction_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

// A framed group of radio buttons, one of them chosen by index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(QWidget* parent, const QString& name, const QString& caption,
               const QStringList& items);

    int itemIndex() const; // -1 when none is chosen
    void setItemIndex(int index);

private:
    // Only the chosen button is a tab stop, so Tab enters the group on the choice (as the
    // desktop's radio groups do); the arrow keys move between the buttons.
    void updateTabStops();

    QButtonGroup* group_;
};

// The picture of the picker buttons: a magnifying glass.
QIcon searchGlyph();
// The picture of the date box's calendar button.
QIcon calendarGlyph();

} // namespace report
