#pragma once

// The server's parse of a statement without running it (DPI_MODE_EXEC_PARSE_ONLY): the text
// is checked against the plant file's tables and the session's staging table by the embedded
// server's own translation, on a connection of its own that never changes a row.

#include <QString>
#include <memory>

namespace plantdb {
class PlantCatalog;
namespace dialect {
class Translator;
}
} // namespace plantdb

struct sqlite3;

class DoubleParser {
public:
    // Throws db::Error when the file cannot be opened.
    explicit DoubleParser(const QString& path);
    ~DoubleParser();
    DoubleParser(const DoubleParser&) = delete;
    DoubleParser& operator=(const DoubleParser&) = delete;

    // Throws db::Error with the server's text when the statement does not parse.
    void parse(const QString& sql);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
    std::unique_ptr<plantdb::PlantCatalog> catalog_;
    std::unique_ptr<plantdb::dialect::Translator> translator_;
};
