#pragma once

#include <memory>

namespace rpt {

class Document;
class Report;

// Lays a report out into pages of primitives in one pass over its data. Used by
// Report::generate; the document it fills is handed over as soon as it exists, so pages
// can be shown while later ones are still being generated.
class Generator {
public:
    static void run(Report& report, Document& document);
};

} // namespace rpt
