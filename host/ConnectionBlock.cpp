#include "host/ConnectionBlock.h"

#include "host/Windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cstring>

namespace host {

ConnectionBlock ConnectionBlock::parse(const char* bytes) {
    if (!bytes)
        return parse(QString());
    const QByteArray raw(bytes, static_cast<qsizetype>(std::strlen(bytes)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = fromWindows1252(raw);
    return parse(text);
}

ConnectionBlock ConnectionBlock::parse(const QString& text) {
    ConnectionBlock block;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        block.lines_.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return block;
}

std::optional<QString> ConnectionBlock::value(const QString& name) const {
    for (const auto& [n, v] : lines_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

QString trimBlanksAndControls(const QString& s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && s[end - 1].unicode() <= u' ')
        --end;
    return s.mid(begin, end - begin);
}

QString ConnectionBlock::serverName() const {
    return trimBlanksAndControls(value(QStringLiteral("SERVER NAME")).value_or(QString()));
}

QString ConnectionBlock::userName() const {
    return trimBlanksAndControls(value(QStringLiteral("USER NAME")).value_or(QString()));
}

QString ConnectionBlock::password() const {
    return trimBlanksAndControls(value(QStringLiteral("PASSWORD")).value_or(QString()));
}

std::optional<QString> ConnectionBlock::defaultCompany() const {
    return value(QStringLiteral("DEFAULT COMPANY"));
}

} // namespace host
