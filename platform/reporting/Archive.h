#pragma once

#include <QString>
#include <memory>

namespace rpt {

class Document;

// The archive file: a generated document written as its page list (primitives, fonts,
// images), to be read back and viewed or printed later exactly as it was generated.
void writeArchive(const Document& document, const QString& fileName);
// Throws rpt::Error for a file that cannot be read or is not a sound archive.
std::unique_ptr<Document> readArchive(const QString& fileName);

} // namespace rpt
