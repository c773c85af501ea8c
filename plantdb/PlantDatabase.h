#pragma once

// Creating and administering plant database files: the schema, accounts and company
// grants, demo data, and rows for test fixtures. This is the administrator's side of the
// database; the module itself only ever reaches it through PlantDbDriver.

#include "plantdb/DemoData.h"
#include "plantdb/Security.h"
#include "plantdb/Sqlite.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace plantdb {

struct CreateOptions {
    QString userName;     // the account the module logs on with
    QString userPassword; // chosen by the administrator; never stored in the clear
    QString roleName = QStringLiteral("ZERIM_USER");
    QString rolePassword; // chosen by the administrator
    int kdfIterations = kDefaultKdfIterations;
    // Demo data to fill the plant with (companies are then granted to the user); without
    // it the plant is empty and the user is granted no company.
    std::optional<DemoOptions> demo;
    bool replaceExisting = false; // otherwise an existing file is an error
};

// Creates a plant database file: schema, the user, the role with its password granted to
// the user, and optionally demo data. The file appears only when everything succeeded
// (it is built under a temporary name and renamed). Throws db::Error.
void createPlantDatabase(const QString& path, const CreateOptions& options);

// A demo database and the credentials generated for it.
struct DemoDatabase {
    QString path;
    QString uri; // the connection block's "SERVER NAME"
    QString userName;
    QString userPassword;
    QString roleName;
    QString rolePassword;
};

// Creates a demo database at path with freshly generated random passwords (for the host
// program's --demo). The caller keeps the passwords in memory or in a file only the user
// can read; they are not written anywhere by this function.
DemoDatabase createDemoDatabase(const QString& path, const DemoOptions& demo = {},
                                bool replaceExisting = false,
                                int kdfIterations = kDefaultKdfIterations);

// The demo database for a program start: created when missing, when it is no plant
// database, or when its newest slaughter day is before the demo's last day (so the demo
// always opens on data), else kept with its rows and its accounts. The random passwords are
// made with the file and kept beside it in "<path>.credentials", readable by the user
// alone, so programs started on the demo at the same time share working accounts. Set-ups
// of one file run one at a time (a lock on "<path>.lock"). A lock on the database held past
// the busy wait fails with "ORA-00054" and leaves the file as it is. Throws db::Error.
DemoDatabase prepareDemoDatabase(const QString& path, const DemoOptions& demo = {},
                                 int kdfIterations = kDefaultKdfIterations);

// A random password of the given length from letters and digits, beginning with a letter
// (cryptographic source).
QString generatePassword(int length = 20);

// An open plant database file for administration and test fixtures: full rights, SQLite
// dialect, no session. Not for the module's statements.
class PlantDatabase {
public:
    // A new file with the schema and no accounts; fails when the file exists.
    static PlantDatabase create(const QString& path, int kdfIterations = kDefaultKdfIterations);
    // An existing plant database file.
    static PlantDatabase open(const QString& path, int kdfIterations = kDefaultKdfIterations);
    // An existing file, or nothing when it is no plant database; throws db::Error when it
    // is missing or cannot be read (a lock held past the busy wait is "ORA-00054").
    static std::optional<PlantDatabase> openIfPlant(const QString& path,
                                                    int kdfIterations = kDefaultKdfIterations);

    PlantDatabase(PlantDatabase&&) noexcept = default;
    PlantDatabase& operator=(PlantDatabase&&) noexcept = default;
    ~PlantDatabase();

    sqlite3* handle() const { return db_.get(); }
    const QString& path() const { return path_; }
    QString uri() const;

    void createUser(const QString& user, const QString& password);
    void setUserPassword(const QString& user, const QString& password);
    void createRole(const QString& role, const QString& password);
    void setRolePassword(const QString& role, const QString& password);
    void grantRole(const QString& role, const QString& user);
    void grantCompany(const QString& user, int companyCode);

    // Inserts one row into a server table named as the server does
    // ("ZERIM_PEC.LOTE_ABATE"). Values: null/invalid QVariant -> NULL, numbers, QString
    // ('' -> NULL), QDate/QDateTime (stored as 'YYYY-MM-DD HH:MM:SS'), QByteArray (BLOB).
    void insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& values);

    // Runs SQLite statements as written (table names as SCHEMA__TABLE).
    void exec(const QString& sqliteSql);

private:
    PlantDatabase(DbHandle db, QString path, int kdfIterations);
    DbHandle db_;
    QString path_;
    int kdfIterations_;
};

// The data-access layer's value for a fixture's QVariant.
db::Value valueFromVariant(const QVariant& v);

} // namespace plantdb
