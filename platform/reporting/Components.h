#pragma once

#include "platform/reporting/Fonts.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace rpt {

class Band;
class ChildReport;
class Group;
class Pipeline;
class Region;

// An event handler; it receives the object that raised the event.
using Handler = std::function<void(QObject* sender)>;

enum class ComponentKind {
    Label,
    DBText,
    SystemVariable,
    DBCalc,
    Shape,
    Line,
    Image,
    Region,
    SubReport
};

// Something printed in a band. Positions are in micrometres from the band's top-left
// corner (also for components inside a region). Components are owned by their band or
// region (Qt parent); they print in the order they were created, later ones on top.
class Component : public QObject {
    Q_OBJECT
public:
    explicit Component(Band* band);
    explicit Component(Region* region);

    virtual ComponentKind kind() const = 0;

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bottom() const { return top_ + height_; }
    void setLeft(int v) { left_ = v; }
    void setTop(int v) { top_ = v; }
    void setWidth(int v) { width_ = v; }
    void setHeight(int v) { height_ = v; }
    void setBounds(int left, int top, int width, int height);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Grows by as much as the band (or region) holding it grows: frames and cell boxes.
    bool stretchWithParent() const { return stretchWithParent_; }
    void setStretchWithParent(bool v) { stretchWithParent_ = v; }
    // Moves down by as much as the band (or region) holding it grows.
    bool shiftWithParent() const { return shiftWithParent_; }
    void setShiftWithParent(bool v) { shiftWithParent_ = v; }
    // Moves down by as much as another component of the same band grows (or, for a
    // sub-report, prints after it); the other must come before it in creation order.
    Component* shiftRelativeTo() const { return shiftRelativeTo_; }
    void setShiftRelativeTo(Component* other) { shiftRelativeTo_ = other; }

    // Runs each time the component is about to print, after its band's handler.
    const Handler& beforePrint() const { return beforePrint_; }
    void setBeforePrint(Handler handler) { beforePrint_ = std::move(handler); }

    // The band the component prints in (through any regions), and its region if any.
    Band* band() const;
    Region* region() const;

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    int tag_ = 0;
    bool stretchWithParent_ = false;
    bool shiftWithParent_ = false;
    Component* shiftRelativeTo_ = nullptr;
    Handler beforePrint_;
};

enum class HAlign : quint8 { Left, Center, Right };
enum class VAlign : quint8 { Top, Center, Bottom };

// A component that prints text: font, colour, alignment, wrapping and growth.
class TextComponent : public Component {
    Q_OBJECT
public:
    using Component::Component;

    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font) { font_ = font; }
    void setFont(const QString& family, double size, bool bold = false, bool italic = false);
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color) { fontColor_ = color; }
    HAlign alignment() const { return alignment_; }
    void setAlignment(HAlign a) { alignment_ = a; }
    VAlign verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(VAlign a) { verticalAlignment_ = a; }
    // Breaks the text into lines that fit the width.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v) { wordWrap_ = v; }
    // Takes the width of its text; a right-aligned one keeps its right edge and widens to
    // the left, a centred one keeps its centre.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v) { autoSize_ = v; }
    // A single line wider than the component is drawn condensed to its width, down to a
    // readable limit, and clipped at its edges beyond that (see TextFit.h): no character
    // prints outside it, and none goes missing while the limit allows. For identifications
    // and codes, which must not lose characters and cannot wrap.
    bool fitToWidth() const { return fitToWidth_; }
    void setFitToWidth(bool v) { fitToWidth_ = v; }
    // Grows downwards when its lines need more height than it has.
    bool stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }
    // Filled behind the text when valid; transparent otherwise.
    QColor background() const { return background_; }
    void setBackground(const QColor& color) { background_ = color; }

private:
    FontSpec font_;
    QColor fontColor_ = Qt::black;
    HAlign alignment_ = HAlign::Left;
    VAlign verticalAlignment_ = VAlign::Top;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    bool fitToWidth_ = false;
    bool stretch_ = false;
    QColor background_;
};

class Label : public TextComponent {
    Q_OBJECT
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Label; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

private:
    QString caption_;
};

// Prints a field of a pipeline (the report's own pipeline when none is set).
class DBText : public TextComponent {
    Q_OBJECT
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::DBText; }
    Pipeline* dataPipeline() const { return pipeline_; }
    void setDataPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
    QString dataField() const { return field_; }
    void setDataField(const QString& field) { field_ = field; }
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool v) { blankWhenZero_ = v; }

private:
    Pipeline* pipeline_ = nullptr;
    QString field_;
    QString displayFormat_;
    bool blankWhenZero_ = false;
};

enum class SystemVariableType {
    PrintDateTime, // when the generation started, through the display format
    Date,
    Time,
    PageNo,      // "7"
    PageCount,   // "12"
    PageNoDesc,  // the report's page pattern, "Página 7"
    PageSetDesc, // the report's page-of pattern, "Página 7 de 12"
};

class SystemVariable : public TextComponent {
    Q_OBJECT
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::SystemVariable; }
    SystemVariableType varType() const { return varType_; }
    void setVarType(SystemVariableType t) { varType_ = t; }
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

private:
    SystemVariableType varType_ = SystemVariableType::PrintDateTime;
    QString displayFormat_;
};

enum class CalcType { Sum, Count, Min, Max, Average };

// A value calculated over the records of its pipeline: accumulated once per record as the
// report it belongs to traverses them, reset when that report starts and, with a reset
// group, each time that group starts.
class DBCalc : public TextComponent {
    Q_OBJECT
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::DBCalc; }
    Pipeline* dataPipeline() const { return pipeline_; }
    void setDataPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
    QString dataField() const { return field_; }
    void setDataField(const QString& field) { field_ = field; }
    CalcType calcType() const { return calcType_; }
    void setCalcType(CalcType t) { calcType_ = t; }
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool v) { blankWhenZero_ = v; }
    Group* resetGroup() const { return resetGroup_; }
    void setResetGroup(Group* group) { resetGroup_ = group; }

    // The value so far in the generation that is running (or that ran last).
    double value() const;
    void reset();
    void accumulate(const QVariant& fieldValue);

private:
    Pipeline* pipeline_ = nullptr;
    QString field_;
    CalcType calcType_ = CalcType::Sum;
    QString displayFormat_;
    bool blankWhenZero_ = false;
    Group* resetGroup_ = nullptr;
    double sum_ = 0;
    double min_ = 0;
    double max_ = 0;
    long long count_ = 0;
    long long valueCount_ = 0;
};

enum class ShapeType { Rectangle, RoundRect, Ellipse };

// A box: filled with the brush colour unless that is invalid (clear), outlined with the pen
// (centred on its edges, so boxes side by side share a rule) unless the pen width is 0.
class Shape : public Component {
    Q_OBJECT
public:
    using Component::Component;
    ComponentKind kind() const override { return ComponentKind::Shape; }
    ShapeType shapeType() const { return shapeType_; }
    void setShapeType(ShapeType t) { shapeType_ = t; }
    QColor brushColor() const { return brushColor_; }
    void setBrushColor(const QColor& color) { brushColor_ = color; }
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    int penWidth() const { return penWidth_; }
    void setPenWidth(int microns) { penWidth_ = microns; }

private:
    ShapeType shapeType_ = ShapeType::Rectangle;
    QColor brushColor_ = Qt::white;
    QColor penColor_ = Qt::black;
    int penWidth_ = 265; // one pixel at 96 dpi, the original's thin pen
};

enum class LinePosition { Top, Bottom, Left, Right };

// A rule along one edge of its box, centred on that edge like the outline of a shape.
class Line : public Component {
    Q_OBJECT
public:
    using Component::Component;
    ComponentKind kind() const override { return ComponentKind::Line; }
    LinePosition position() const { return position_; }
    void setPosition(LinePosition p) { position_ = p; }
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    int weight() const { return weight_; }
    void setWeight(int microns) { weight_ = microns; }

private:
    LinePosition position_ = LinePosition::Top;
    QColor penColor_ = Qt::black;
    int weight_ = 265;
};

class Image : public Component {
    Q_OBJECT
public:
    using Component::Component;
    ComponentKind kind() const override { return ComponentKind::Image; }
    QImage picture() const { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    void clearPicture() { picture_ = QImage(); }
    bool center() const { return center_; }
    void setCenter(bool v) { center_ = v; }
    // Scales the picture to the box; with the aspect ratio kept it fits inside the box.
    bool stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }
    bool maintainAspectRatio() const { return maintainAspectRatio_; }
    void setMaintainAspectRatio(bool v) { maintainAspectRatio_ = v; }

private:
    QImage picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool maintainAspectRatio_ = true;
};

// A group of components that grows with them: its height becomes what its children need
// (a word-wrapped text that stretches), and children that stretch with their parent grow
// with it. Its children are positioned relative to the band like any component. A band
// never splits, so a region always prints together.
class Region : public Component {
    Q_OBJECT
public:
    using Component::Component;
    ComponentKind kind() const override { return ComponentKind::Region; }
    QColor brushColor() const { return brushColor_; }
    void setBrushColor(const QColor& color) { brushColor_ = color; }
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    int penWidth() const { return penWidth_; }
    void setPenWidth(int microns) { penWidth_ = microns; }
    bool stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }
    bool keepTogether() const { return keepTogether_; }
    void setKeepTogether(bool v) { keepTogether_ = v; }

    template <class T> T* add(const QString& name) {
        auto* c = new T(this);
        c->setObjectName(name);
        return c;
    }
    std::vector<Component*> components() const;

private:
    QColor brushColor_;
    QColor penColor_;
    int penWidth_ = 0;
    bool stretch_ = true;
    bool keepTogether_ = true;
};

// A child report printed inside the space of the band that holds it, from its own
// pipeline, with its own page set-up (width, margins, columns) and bands. Its left edge
// is where the child's paper starts; its top is where it starts printing.
class SubReport : public Component {
    Q_OBJECT
public:
    explicit SubReport(Band* band);
    ComponentKind kind() const override { return ComponentKind::SubReport; }
    ChildReport* report() const { return report_; }
    // When it would not fit in the space left but would on a fresh page (or column), it
    // starts on the next one instead of splitting.
    bool keepTogether() const { return keepTogether_; }
    void setKeepTogether(bool v) { keepTogether_ = v; }

private:
    void createReport();
    ChildReport* report_ = nullptr;
    bool keepTogether_ = false;
};

} // namespace rpt
