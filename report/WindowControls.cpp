#include "report/WindowControls.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace report {

LookupComboBox::LookupComboBox(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { rowChosen(index); });
}

void LookupComboBox::setListSource(db::ClientDataSet* list, const QString& keyField,
                                   const QString& listField) {
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
}

void LookupComboBox::reload() {
    const QSignalBlocker blocker(this);
    clear();
    keys_.clear();
    if (!list_ || !list_->active())
        return;
    const int keyColumn = list_->fieldIndex(keyField_);
    const int listColumn = list_->fieldIndex(listField_);
    if (keyColumn < 0 || listColumn < 0)
        return;
    for (int row = 0; row < list_->recordCount(); ++row) {
        keys_.push_back(list_->valueAt(row, keyColumn).toDouble());
        addItem(list_->valueAt(row, listColumn).toString());
    }
    setCurrentIndex(-1);
}

double LookupComboBox::keyValue() const {
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(keys_.size()))
        return 0;
    return keys_[static_cast<std::size_t>(index)];
}

void LookupComboBox::setKeyValue(double key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            setCurrentIndex(static_cast<int>(i));
            rowChosen(static_cast<int>(i)); // current row follows even when unchanged
            return;
        }
    }
    setCurrentIndex(-1);
}

void LookupComboBox::rowChosen(int index) {
    if (list_ && list_->active() && index >= 0 && index < list_->recordCount())
        list_->setRecNo(index + 1);
}

void LookupComboBox::showPopup() {
    popupOpen_ = true;
    QComboBox::showPopup();
}

void LookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt also calls this when the box itself is hidden; only a list that was open closes up.
    if (!popupOpen_)
        return;
    popupOpen_ = false;
    if (onCloseUp)
        ui::runGuarded(onCloseUp);
}

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

bool hasDigits(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

DateEdit::DateEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setInputMask(QStringLiteral("99/99/9999;_"));
    calendarAction_ = addAction(calendarGlyph(), QLineEdit::TrailingPosition);
    calendarAction_->setObjectName(name + QStringLiteral("_calendario"));
    calendarAction_->setToolTip(QStringLiteral("Abrir o calendário (Alt+Seta para baixo)"));
    connect(calendarAction_, &QAction::triggered, this, [this] { showCalendar(); });
    ui::setExitHandler(this, [this] { checkTyped(); });
}

void DateEdit::checkTyped() {
    if (!hasDigits(text())) {
        accepted_.clear();
        return;
    }
    if (date().isValid()) {
        accepted_ = text();
        return;
    }
    const QString typed = displayText();
    setText(accepted_);
    // After the message the user is back where the date is typed.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    throw std::runtime_error(
        QStringLiteral("\"%1\" não é uma data válida. Informe a data como dd/mm/aaaa, com um "
                       "dia que exista no mês")
            .arg(typed)
            .toStdString());
}

void DateEdit::showCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(objectName() + QStringLiteral("_calendario"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        calendar_->setGridVisible(true);
        calendar_->setAccessibleName(QStringLiteral("Calendário"));
        connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::calendarChosen);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::calendarChosen);
    }
    const QDate current = date();
    calendar_->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::calendarChosen(const QDate& chosen) {
    setDate(chosen);
    if (calendar_)
        calendar_->hide();
    setFocus(Qt::OtherFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QDate DateEdit::date() const {
    return QDate::fromString(text(), kDateFormat);
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid()) {
        setText(date.toString(kDateFormat));
        accepted_ = text();
    } else {
        clearDate();
    }
}

void DateEdit::clearDate() {
    setText(QString());
    accepted_.clear();
}

QString DateEdit::dateText() const {
    const QDate d = date();
    return d.isValid() ? db::FormatSettings::instance().formatDate(d) : displayText();
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption,
                       const QStringList& items)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    setObjectName(name);
    // A layout keeps the buttons below the frame's caption whatever the style draws there.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + QStringLiteral("_") + QString::number(i));
        layout->addWidget(button);
        group_->addButton(button, i);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this] { updateTabStops(); });
    updateTabStops();
}

void RadioGroup::updateTabStops() {
    QAbstractButton* stop = group_->checkedButton();
    if (!stop && !group_->buttons().isEmpty())
        stop = group_->buttons().first();
    for (QAbstractButton* button : group_->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

QIcon searchGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.6));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 8.5, 8.5));
    p.setPen(QPen(QColor(64, 48, 32), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.end();
    return QIcon(pixmap);
}

QIcon calendarGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, QColor(0, 0, 128));
    p.setPen(QColor(64, 64, 64));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawPoint(3 + col * 3, 8 + row * 3);
    p.end();
    return QIcon(pixmap);
}

} // namespace report
