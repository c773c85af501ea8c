// The numeric edit's rules: a number of decimals, then keys typed, pasted texts and edits
// in any order, with the number forms and the reading of whatever text results. Byte 0:
// decimals; byte 1: bit 0 thousand separators, bit 1 US separators; then commands: 0x01
// pastes the text up to the next 0x00, 0x02 selects all, 0x03 to 0x06 are Backspace, Home,
// End and Delete, 0x07 sets the value from the next 8 bytes; any other character is typed.
#include "forms/TNumEdit.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void key(forms::TNumEdit& edit, int code, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(&edit, &release);
}

forms::TNumEdit& edit() {
    static forms::TNumEdit* e = [] {
        ui::application();
        auto* made = new forms::TNumEdit;
        made->setFixedWidth(160);
        made->show();
        made->setFocus();
        return made;
    }();
    return *e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    QLocale::setDefault(data[1] & 2 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                    : QLocale(QLocale::Portuguese, QLocale::Brazil));
    forms::TNumEdit& e = edit();
    e.SetDecimals(data[0] % 32);
    e.SetShowSeparator(data[1] & 1);
    e.clear();
    const QString commands = QString::fromUtf8(reinterpret_cast<const char*>(data + 2),
                                               static_cast<qsizetype>(size - 2));
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const char16_t c = commands.at(i).unicode();
        switch (c) {
        case 0x01: {
            qsizetype end = commands.indexOf(QChar(0), i + 1);
            if (end < 0)
                end = commands.size();
            QGuiApplication::clipboard()->setText(commands.mid(i + 1, end - i - 1));
            key(e, Qt::Key_V, {}, Qt::ControlModifier);
            i = end;
            break;
        }
        case 0x02:
            e.selectAll();
            break;
        case 0x03:
            key(e, Qt::Key_Backspace, QStringLiteral("\b"));
            break;
        case 0x04:
            key(e, Qt::Key_Home);
            break;
        case 0x05:
            key(e, Qt::Key_End);
            break;
        case 0x06:
            key(e, Qt::Key_Delete);
            break;
        case 0x07: {
            const QByteArray bytes = commands.mid(i + 1, 8).toUtf8();
            double v = 0;
            std::memcpy(&v, bytes.constData(), std::min<std::size_t>(sizeof v, bytes.size()));
            e.SetValue(v);
            i += 8;
            break;
        }
        default:
            key(e, Qt::Key_unknown, QString(QChar(c)));
            break;
        }
    }
    const forms::numedit::Separators separators = forms::numedit::regionalSeparators();
    const long double value = forms::numedit::textToValue(e.text(), separators);
    (void)forms::numedit::fixedForm(value, e.Decimals(), separators);
    (void)forms::numedit::numberForm(value, e.Decimals(), separators);
    (void)e.Value();
    (void)e.DisplayText();
    return 0;
}
