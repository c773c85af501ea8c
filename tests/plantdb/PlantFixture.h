#pragma once

#include "plantdb/PlantDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <memory>

namespace plantdb::test {

inline const QString kUser = QStringLiteral("PCP");
inline const QString kUserPassword = QStringLiteral("Boi-Gordo#2026");
inline const QString kRole = QStringLiteral("ZERIM_USER");
inline const QString kRolePassword = QStringLiteral("Papel.Zerim-77");
// Fixtures keep digests cheap; the stored count makes verification use the same.
inline constexpr int kFixtureIterations = 1000;

// A plant database file in a private temporary folder: the module's user and role, the
// user granted company 1, and whatever rows a test adds through db().
class PlantFixture {
public:
    PlantFixture();
    const QString& path() const { return path_; }
    QString uri() const;
    // What a connection block names as its "SERVER NAME": the file's URI, or, when the
    // suite runs through the Oracle driver (R10_TEST_DRIVER=oracle), the connect string
    // under which the ODPI-C test double serves the file.
    QString serverName() const;
    PlantDatabase& db() { return *db_; }

    // A connection through the driver; with setUp, the module's session set-up runs (role,
    // language parameters, company).
    std::unique_ptr<db::Connection> connect(const QString& uriSuffix = {}, bool setUp = true,
                                            int company = 1);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<PlantDatabase> db_;
};

// Runs a statement; throws what the driver throws.
void exec(db::Connection& c, const QString& sql,
          const std::vector<std::pair<QString, db::Value>>& params = {});
// Opens a query and returns it positioned on its first row.
std::unique_ptr<db::Query> open(db::Connection& c, const QString& sql,
                                const std::vector<std::pair<QString, db::Value>>& params = {});
// The first column of the first row.
db::Value scalar(db::Connection& c, const QString& sql,
                 const std::vector<std::pair<QString, db::Value>>& params = {});

// What a statement's failure says, or an empty text when it succeeds.
QString errorOf(const std::function<void()>& f);

// A small plant: company 1 (with parameters) and 2 (without), destinations, a lot with
// owner and farm, two slaughter records with conformity and anomaly history, one opening.
void addSmallPlant(PlantDatabase& db);

} // namespace plantdb::test
