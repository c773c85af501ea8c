#include "report/WindowControls.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Guard.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRadioButton>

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

DateEdit::DateEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate DateEdit::date() const {
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clearDate();
}

void DateEdit::clearDate() {
    setText(QString());
}

QString DateEdit::dateText() const {
    const QDate d = date();
    return d.isValid() ? db::FormatSettings::instance().formatDate(d) : displayText();
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption,
                       const QStringList& items)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    setObjectName(name);
    const int top = 16;
    const int step = items.isEmpty() ? 0 : 60 / static_cast<int>(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + QStringLiteral("_") + QString::number(i));
        button->setGeometry(8, top + i * step, 180, 17);
        group_->addButton(button, i);
    }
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

} // namespace report
