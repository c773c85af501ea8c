#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// The platform's failed text-to-number conversion; its message names the text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The platform's standard text-to-integer conversion: leading blanks and one sign are
// accepted, then decimal digits to the end; anything else (trailing blanks included) or a
// value outside 32 bits fails with "'<text>' não é um número inteiro válido".
int StrToInt(const QString& text);

// The same conversion for a line of one of the window's lists: a failure names the list by
// its caption and the line by its number (from 1), so the user knows where to look.
int StrToIntFromList(const QString& text, const QString& listCaption, int lineNumber);

} // namespace report
