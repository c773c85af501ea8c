/*
 * Judges a statement by translating it and dropping the result: a throw is the refusal, and a
 * normal return means it parses.
 */
#include "DoubleParser.h"

#include "plantdb/PlantCatalog.h"
#include "plantdb/Schema.h"
#include "plantdb/Sqlite.h"
#include "plantdb/dialect/Translator.h"
#include "platform/db/Error.h"

#include <sqlite3.h>

void DoubleParser::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

DoubleParser::DoubleParser(const QString& path) {
    sqlite3* raw = nullptr;
    const int rc = plantdb::openDatabase(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE);
    // Owned before rc is checked, so a handle left by a failed open is closed when the throw
    // unwinds.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        throw db::Error(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    sqlite3_busy_timeout(db_.get(), 5000);
    // The session's staging table is the parser's own: nothing reaches the file.
    plantdb::createSessionTables(db_.get());
    catalog_ = std::make_unique<plantdb::PlantCatalog>(db_.get());
    translator_ = std::make_unique<plantdb::dialect::Translator>(*catalog_);
}

DoubleParser::~DoubleParser() {
    // Users go before what they were built on: translator, catalog, then the connection, which db_
    // closes after this body.
    translator_.reset();
    catalog_.reset();
}

void DoubleParser::parse(const QString& sql) {
    try {
        translator_->translate(sql);
    } catch (const db::Error&) {
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions keep their text but leave as db::Error too.
        throw db::Error(QString::fromUtf8(e.what()));
    }
}
