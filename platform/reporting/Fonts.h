#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace rpt {

class DigitShaper;

// A font as a report names it. The size is in points; the colour belongs to the component.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontSpec&) const = default;
};

size_t qHash(const FontSpec& font, size_t seed = 0);

// The installed family that stands for a requested one: the family itself when installed,
// otherwise its metric-compatible replacement ("Arial" becomes "Liberation Sans").
QString resolveFamily(const QString& family);

// Pixel size of a font at the reference resolution (whole pixels, as Qt rounds them).
int referencePixelSize(double points);

// The font at the reference resolution: what text is measured with and, scaled by the
// painter, what every renderer draws with.
QFont referenceFont(const FontSpec& font);

// Measures text at the reference resolution (results in reference dots). Widths of strings
// already seen come from a cache, so repeated cell texts cost one measurement.
class TextMeasurer {
public:
    struct Metrics {
        double ascent = 0;
        double descent = 0;
        double lineSpacing = 0;
    };

    explicit TextMeasurer(const std::vector<FontSpec>* fonts);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    const Metrics& metrics(int fontIndex);
    double width(int fontIndex, const QString& text);
    // Breaks text into lines no wider than maxWidth: at blanks, inside a word only when the
    // word alone is too wide; line breaks in the text always break.
    QStringList wrap(int fontIndex, const QString& text, double maxWidth);
    // The font's digit shaper, made when first asked for; null when the font does not suit
    // it. Measuring and drawing share it, so a font's digits are learnt once.
    DigitShaper* digits(int fontIndex);

private:
    struct Entry;
    Entry& entry(int fontIndex);
    QStringList breakLines(int fontIndex, const QString& text, double maxWidth);

    const std::vector<FontSpec>* fonts_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace rpt
