#include "platform/reporting/Fonts.h"

#include "platform/reporting/DigitShaper.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/Units.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <bit>
#include <cmath>

namespace rpt {

size_t qHash(const FontSpec& font, size_t seed) {
    return qHashMulti(seed, font.family, font.size, font.bold, font.italic, font.underline,
                      font.strikeOut);
}

QString resolveFamily(const QString& family) {
    static QHash<QString, QString> cache;
    static QMutex cacheMutex; // pages are drawn by two threads when a long PDF is written
    const QMutexLocker lock(&cacheMutex);
    if (const auto it = cache.constFind(family); it != cache.cend())
        return *it;
    static const QHash<QString, QString> replacements = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    QString resolved = family;
    if (!QFontDatabase::hasFamily(family)) {
        const QString replacement = replacements.value(family.toLower());
        if (!replacement.isEmpty() && QFontDatabase::hasFamily(replacement))
            resolved = replacement;
    }
    cache.insert(family, resolved);
    return resolved;
}

int referencePixelSize(double points) {
    return std::max(1, static_cast<int>(std::lround(points * kReferenceDpi / 72.0)));
}

QFont referenceFont(const FontSpec& wanted) {
    QFont font(resolveFamily(wanted.family));
    font.setPixelSize(referencePixelSize(wanted.size));
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    // Outlines without hinting: advances follow the design, so the layout made at the
    // reference resolution holds when the painter scales it to any device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(true);
    return font;
}

struct TextMeasurer::Entry {
    explicit Entry(const QFont& f) : font(f), fm(f) {
        metrics.ascent = fm.ascent();
        metrics.descent = fm.descent();
        metrics.lineSpacing = fm.lineSpacing();
        space = fm.horizontalAdvance(QLatin1Char(' '));
    }
    QFont font;
    QFontMetricsF fm;
    Metrics metrics;
    double space = 0;
    QHash<QString, double> widths;
    // Made with the first line of digits alone; null until then.
    std::unique_ptr<DigitShaper> digits;
    // Texts broken into lines, by the width they were broken for.
    QHash<quint64, QHash<QString, QStringList>> wrapped;
    qsizetype wrappedCount = 0;
};

TextMeasurer::TextMeasurer(const std::vector<FontSpec>* fonts) : fonts_(fonts) {
    if (!QGuiApplication::instance())
        throw Error(QStringLiteral("Text cannot be measured without a QGuiApplication"));
}

TextMeasurer::~TextMeasurer() = default;

TextMeasurer::Entry& TextMeasurer::entry(int fontIndex) {
    if (fontIndex < 0 || fontIndex >= static_cast<int>(fonts_->size()))
        throw Error(QStringLiteral("Unknown font %1").arg(fontIndex));
    if (static_cast<int>(entries_.size()) <= fontIndex)
        entries_.resize(fontIndex + 1);
    auto& e = entries_[fontIndex];
    if (!e)
        e = std::make_unique<Entry>(referenceFont((*fonts_)[fontIndex]));
    return *e;
}

const TextMeasurer::Metrics& TextMeasurer::metrics(int fontIndex) {
    return entry(fontIndex).metrics;
}

double TextMeasurer::width(int fontIndex, const QString& text) {
    if (text.isEmpty())
        return 0;
    Entry& e = entry(fontIndex);
    // Ear tags and serial numbers are mostly measured once each: added up from their digits
    // they need no layout and no room in the cache.
    if (DigitShaper* shaper = DigitShaper::isDigits(text) ? digits(fontIndex) : nullptr)
        return shaper->width(text);
    if (const auto it = e.widths.constFind(text); it != e.widths.cend())
        return *it;
    if (e.widths.size() > 100000)
        e.widths.clear();
    const double w = e.fm.horizontalAdvance(text);
    e.widths.insert(text, w);
    return w;
}

DigitShaper* TextMeasurer::digits(int fontIndex) {
    Entry& e = entry(fontIndex);
    if (!e.digits)
        e.digits = std::make_unique<DigitShaper>(e.font);
    return e.digits->usable() ? e.digits.get() : nullptr;
}

QStringList TextMeasurer::wrap(int fontIndex, const QString& text, double maxWidth) {
    Entry& e = entry(fontIndex);
    // A column breaks the same few texts (statuses, destinations) row after row.
    const quint64 width = std::bit_cast<quint64>(maxWidth);
    if (const auto known = e.wrapped.constFind(width); known != e.wrapped.cend())
        if (const auto it = known->constFind(text); it != known->cend())
            return *it;
    if (e.wrappedCount >= 20000) {
        e.wrapped.clear();
        e.wrappedCount = 0;
    }
    QStringList lines = breakLines(fontIndex, text, maxWidth);
    e.wrapped[width].insert(text, lines);
    ++e.wrappedCount;
    return lines;
}

QStringList TextMeasurer::breakLines(int fontIndex, const QString& text, double maxWidth) {
    Entry& e = entry(fontIndex);
    QStringList lines;
    QString source = text;
    source.remove(QLatin1Char('\r'));
    const QStringList paragraphs = source.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        double lineWidth = 0;
        for (QString word : words) {
            double w = width(fontIndex, word);
            if (!line.isEmpty()) {
                if (lineWidth + e.space + w <= maxWidth) {
                    line += QLatin1Char(' ') + word;
                    lineWidth += e.space + w;
                    continue;
                }
                lines << line;
                line.clear();
                lineWidth = 0;
            }
            // A word wider than the line is cut where it no longer fits.
            while (w > maxWidth && word.size() > 1) {
                int fit = 1;
                while (fit < word.size() && e.fm.horizontalAdvance(word.left(fit + 1)) <= maxWidth)
                    ++fit;
                lines << word.left(fit);
                word = word.mid(fit);
                w = width(fontIndex, word);
            }
            line = word;
            lineWidth = w;
        }
        lines << line;
    }
    return lines;
}

} // namespace rpt
