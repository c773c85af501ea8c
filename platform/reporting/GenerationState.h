#pragma once

// Internal to the generator: the state one generation shares between pagination (Generator.cpp),
// band layout (BandLayouter) and item output (ItemOutput), and the shapes they hand each other.

#include "platform/reporting/Components.h"
#include "platform/reporting/DisplayFormat.h"
#include "platform/reporting/Fonts.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rpt {

class Document;
class Report;
class ReportBody;
struct Page;

namespace detail {

class Run;

// Thrown at a page boundary when the report was asked to stop.
struct Cancelled {};

// Thrown when content of a keep-together block needs its host to break the page (or
// column): the block is taken back and printed again after the break.
struct KeepTogetherRetry {
    int blockId;
};

// One visible component as it prints this time: position relative to the band, final
// size and, for texts, the lines.
struct Placed {
    Component* c = nullptr;
    ComponentKind kind = ComponentKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int parent = -1; // index of the region holding it, -1 for the band
    int font = -1;
    bool pageVariable = false;
    QStringList lines;
    std::vector<double> lineWidths; // reference dots
};

struct BandLayout {
    std::vector<Placed> items;
    std::vector<SubReport*> subs;
    int height = 0;
};

// State of one generation.
class Generation {
public:
    Generation(Report& r, Document& d);

    Report& report;
    Document& doc;
    TextMeasurer measurer;
    FormatSettings fs;
    QDateTime printDateTime;
    Page* page = nullptr;
    int pageSet = 0;
    int setNumber = 0;
    bool pendingNewSet = false;

    // Keep-together blocks armed at the moment, outermost first.
    struct Block {
        int id;
        const Run* host;
    };
    std::vector<Block> blocks;
    int nextBlockId = 1;

    const std::vector<Component*>& components(const QObject* container);
    const std::vector<DBCalc*>& calcs(const ReportBody* body);
    int fontFor(const TextComponent* t);

    Page& newPage();
    void pageDone();

private:
    QHash<const QObject*, std::vector<Component*>> components_;
    QHash<const ReportBody*, std::vector<DBCalc*>> calcs_;
    std::unordered_map<const TextComponent*, std::pair<FontSpec, int>> fonts_;
};

} // namespace detail
} // namespace rpt
