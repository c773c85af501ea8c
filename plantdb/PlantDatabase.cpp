/*
 * Builds, opens and administers plant database files, and keeps a demo database ready for program
 * starts. A new plant is built completely under a partial name and then renamed over the target,
 * so failures on the way leave an existing file alone. PlantDatabase owns the connection and
 * passes its handle, with the key derivation count where a password is involved, to the account
 * functions. prepareDemoDatabase sits on top: under a lock file it either reuses a demo that is
 * recent enough, with its kept or renewed passwords, or builds a new one and stores the
 * credentials.
 */
#include "plantdb/PlantDatabase.h"

#include "plantdb/PlantDbDriver.h"
#include "plantdb/Schema.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace plantdb {

namespace {

DbHandle openFile(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = openDatabase(QFile::encodeName(path).constData(), &raw, flags);
    // SQLite can return a handle even when opening fails; it is owned before the check so that the
    // message can be read from it and the throw does not leak it.
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        throw db::Error(QStringLiteral("Cannot open %1: %2").arg(path, errorMessage(db.get(), rc)));
    // Milliseconds: a statement that meets another connection's lock retries for about five
    // seconds before it fails as busy.
    sqlite3_busy_timeout(db.get(), 5000);
    return db;
}

// Removes a half-built file (and its journal) unless released.
class PartialFile {
public:
    // Clears what an interrupted run left behind. PlantDatabase::create refuses an existing file,
    // and SQLite could try to roll an old journal back into the new one.
    explicit PartialFile(QString path) : path_(std::move(path)) { remove(); }
    ~PartialFile() {
        if (!released_)
            remove();
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    void release() { released_ = true; }

private:
    void remove() {
        QFile::remove(path_);
        QFile::remove(path_ + QStringLiteral("-journal"));
    }
    QString path_;
    bool released_ = false;
};

} // namespace

// Integers of every width go through a signed 64-bit value, so a ULongLong must not exceed
// 9223372036854775807. Types without a case of their own are stored as the text QVariant makes of
// them.
db::Value valueFromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return db::Value::null();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return db::Value::fromInt64(v.toLongLong());
    case QMetaType::Bool:
        return db::Value::fromInt32(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return db::Value::fromDouble(v.toDouble());
    case QMetaType::QDate:
        return db::Value::fromDate(v.toDate());
    case QMetaType::QDateTime:
        return db::Value::fromDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        return db::Value::fromBytes(v.toByteArray());
    default:
        return db::Value::fromString(v.toString());
    }
}

PlantDatabase::PlantDatabase(DbHandle db, QString path, int kdfIterations)
    : db_(std::move(db)), path_(std::move(path)), kdfIterations_(kdfIterations) {}

PlantDatabase::~PlantDatabase() = default;

PlantDatabase PlantDatabase::create(const QString& path, int kdfIterations) {
    // SQLITE_OPEN_CREATE would open an existing file without complaint, so existence has to be
    // tested first. If a later step throws, whatever was written stays on disk;
    // createPlantDatabase covers that with its PartialFile.
    if (QFileInfo::exists(path))
        throw db::Error(QStringLiteral("%1 already exists").arg(path));
    DbHandle db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    createSchema(db.get());
    createSecurityTables(db.get());
    return PlantDatabase(std::move(db), path, kdfIterations);
}

PlantDatabase PlantDatabase::open(const QString& path, int kdfIterations) {
    std::optional<PlantDatabase> plant = openIfPlant(path, kdfIterations);
    if (!plant)
        throw db::Error(QStringLiteral("Not a plant database: %1").arg(path));
    // The move is explicit because the value sits inside an optional and the class cannot be
    // copied.
    return std::move(*plant);
}

std::optional<PlantDatabase> PlantDatabase::openIfPlant(const QString& path, int kdfIterations) {
    if (!QFileInfo::exists(path))
        throw db::Error(QStringLiteral("Plant database file not found: %1").arg(path));
    // Without the create flag, a file that vanishes after the test above gives an error instead of
    // a new empty database.
    DbHandle db = openFile(path, SQLITE_OPEN_READWRITE);
    if (!isPlantDatabase(db.get()))
        return std::nullopt;
    return PlantDatabase(std::move(db), path, kdfIterations);
}

QString PlantDatabase::uri() const {
    return plantDbUri(path_);
}

// The iteration count given when the file was opened applies to every password set through this
// object; the grants below need none.
void PlantDatabase::createUser(const QString& user, const QString& password) {
    plantdb::createUser(db_.get(), user, password, kdfIterations_);
}
void PlantDatabase::setUserPassword(const QString& user, const QString& password) {
    plantdb::setUserPassword(db_.get(), user, password, kdfIterations_);
}
void PlantDatabase::createRole(const QString& role, const QString& password) {
    plantdb::createRole(db_.get(), role, password, kdfIterations_);
}
void PlantDatabase::setRolePassword(const QString& role, const QString& password) {
    plantdb::setRolePassword(db_.get(), role, password, kdfIterations_);
}
void PlantDatabase::grantRole(const QString& role, const QString& user) {
    plantdb::grantRole(db_.get(), role, user);
}
void PlantDatabase::grantCompany(const QString& user, int companyCode) {
    plantdb::grantCompany(db_.get(), user, companyCode);
}

// Only the values are bound. Table and column names go into the SQL text as given, so they must
// come from the caller's own code. At least one pair is needed, since SQLite has no empty column
// list.
void PlantDatabase::insert(const QString& table,
                           const std::vector<std::pair<QString, QVariant>>& values) {
    QStringList columns, marks;
    for (const auto& [name, value] : values) {
        columns << name;
        marks << QStringLiteral("?");
    }
    auto stmt = prepare(db_.get(),
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(dialect::sqliteName(table), columns.join(u','), marks.join(u',')));
    int i = 0;
    // Parameters count from 1 and follow the order of the pairs, the same order in which the
    // columns were listed.
    for (const auto& [name, value] : values)
        bindValue(stmt.get(), ++i, valueFromVariant(value));
    stepToEnd(db_.get(), stmt.get());
}

void PlantDatabase::exec(const QString& sqliteSql) {
    plantdb::exec(db_.get(), sqliteSql);
}

void createPlantDatabase(const QString& path, const CreateOptions& options) {
    // Everything that can be judged from the options is checked before the guard below deletes or
    // creates a file.
    if (options.demo)
        options.demo->validate();
    if (!isValidAccountName(options.userName))
        throw db::Error(QStringLiteral("Invalid user name '%1'").arg(options.userName));
    if (!isValidAccountName(options.roleName))
        throw db::Error(QStringLiteral("Invalid role name '%1'").arg(options.roleName));
    if (options.userPassword.isEmpty() || options.rolePassword.isEmpty())
        throw db::Error(QStringLiteral("The user's and the role's passwords must be given"));
    if (QFileInfo::exists(path) && !options.replaceExisting)
        throw db::Error(QStringLiteral("%1 already exists").arg(path));

    // Beside the target, hence normally on the same file system, which a rename requires.
    const QString partial = path + QStringLiteral(".partial");
    // Declared outside the block so that on a failure the connection is closed before the files
    // are removed.
    PartialFile guard(partial);
    {
        // The connection lives only in this block: it must be closed before the file gets its
        // final name.
        PlantDatabase plant = PlantDatabase::create(partial, options.kdfIterations);
        // The half-built file is thrown away on any failure, so it needs no journal.
        plant.exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"));
        // The order matters: the grant names both accounts, and the demo data grants its companies
        // to this user.
        plant.createUser(options.userName, options.userPassword);
        plant.createRole(options.roleName, options.rolePassword);
        plant.grantRole(options.roleName, options.userName);
        if (options.demo)
            generateDemoData(plant.handle(), *options.demo, options.userName);
        plant.exec(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"));
    }
    // One rename: a replaced database is swapped whole, never missing or half-written.
    std::error_code error;
    // The overload with an error code does not throw a filesystem exception, so callers see only
    // db::Error. A failed rename leaves the guard armed, and the partial file is deleted.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        throw db::Error(QStringLiteral("Cannot create %1: %2")
                            .arg(path, QString::fromLocal8Bit(error.message())));
    guard.release();
}

QString generatePassword(int length) {
    // The letters I, O and l and the digits 0 and 1 are left out, as they are easily confused.
    // Letters must stay in front of the digits, because the first character is drawn from the
    // front part alone.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // Less one for the terminating zero: 24 capitals, 25 small letters and 8 digits make 57.
    constexpr int n = sizeof(alphabet) - 1;
    QString out;
    auto* rng = QRandomGenerator::system();
    // A letter first: an unquoted password in SET ROLE ... IDENTIFIED BY must not begin
    // with a digit.
    constexpr int letters = 49;
    // The first draw gives 0 to 48, letters only; later ones give 0 to 56. The default 20
    // characters carry about 116 bits. A length of zero or less gives an empty string, which
    // createPlantDatabase rejects.
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[rng->bounded(i == 0 ? letters : n)]);
    return out;
}

DemoDatabase createDemoDatabase(const QString& path, const DemoOptions& demo, bool replaceExisting,
                                int kdfIterations) {
    DemoDatabase out;
    // Made absolute first, so that the URI does not depend on the working directory of the program
    // that uses it.
    out.path = QFileInfo(path).absoluteFilePath();
    out.uri = plantDbUri(out.path);
    // This name and the role's below must match those in demoAccounts, which is how a later start
    // finds the accounts again.
    out.userName = QStringLiteral("DEMO");
    out.userPassword = generatePassword();
    out.roleName = QStringLiteral("ZERIM_USER");
    out.rolePassword = generatePassword();
    CreateOptions options;
    options.userName = out.userName;
    options.userPassword = out.userPassword;
    options.roleName = out.roleName;
    options.rolePassword = out.rolePassword;
    options.demo = demo;
    options.replaceExisting = replaceExisting;
    options.kdfIterations = kdfIterations;
    createPlantDatabase(out.path, options);
    return out;
}

namespace {

// Demo set-ups of one file, in any process, one after the other: an advisory lock on a file
// beside it, which the system lets go however the holder ends.
class DemoSetUpLock {
public:
    // Blocks without a time limit until the lock is free. Each object opens the file anew, so a
    // second one for the same path in the same thread would wait for itself forever. The lock file
    // is left in place: were it deleted, a newcomer could lock a fresh file while another process
    // still held the old one.
    explicit DemoSetUpLock(const QString& path) {
        const QString lockPath = path + QStringLiteral(".lock");
        // Close-on-exec matters because the lock belongs to the open file: a started program that
        // inherited the descriptor would keep it locked.
        fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw db::Error(QStringLiteral("Cannot lock %1: %2")
                                .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
        // A signal may interrupt the wait, which is then simply resumed.
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                // Saved because close may overwrite errno. The descriptor is closed by hand, as
                // the destructor does not run for a constructor that throws.
                const int error = errno;
                ::close(fd_);
                throw db::Error(QStringLiteral("Cannot lock %1: %2")
                                    .arg(lockPath, QString::fromLocal8Bit(std::strerror(error))));
            }
    }
    ~DemoSetUpLock() { ::close(fd_); }
    DemoSetUpLock(const DemoSetUpLock&) = delete;
    DemoSetUpLock& operator=(const DemoSetUpLock&) = delete;

private:
    int fd_ = -1;
};

QString credentialsPath(const QString& path) {
    return path + QStringLiteral(".credentials");
}

// Leaves both passwords empty for the caller to fill; keptCredentials recognises a missing line by
// that.
DemoDatabase demoAccounts(const QString& path) {
    DemoDatabase out;
    out.path = QFileInfo(path).absoluteFilePath();
    out.uri = plantDbUri(out.path);
    out.userName = QStringLiteral("DEMO");
    out.roleName = QStringLiteral("ZERIM_USER");
    return out;
}

// The demo's passwords, kept beside it for the user alone, as a connection block is: every
// program started on the demo uses the same accounts, so none of them changes another's.
void keepCredentials(const DemoDatabase& demo) {
    // QSaveFile writes to a temporary file and swaps it in on commit, so a reader finds either the
    // old passwords or the new pair, not half of one. The permissions are narrowed before any
    // password is written.
    QSaveFile file(credentialsPath(demo.path));
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw db::Error(QStringLiteral("Cannot write %1: %2")
                            .arg(credentialsPath(demo.path), file.errorString()));
    file.write("USER PASSWORD=" + demo.userPassword.toUtf8() +
               "\nROLE PASSWORD=" + demo.rolePassword.toUtf8() + "\n");
    // Also reports a failed write, which is why the result of write is not tested above.
    if (!file.commit())
        throw db::Error(QStringLiteral("Cannot write %1: %2")
                            .arg(credentialsPath(demo.path), file.errorString()));
}

// The kept passwords when they still open the demo's accounts.
std::optional<DemoDatabase> keptCredentials(const QString& path, PlantDatabase& plant) {
    QFile file(credentialsPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DemoDatabase out = demoAccounts(path);
    // Both prefixes are 14 characters long, so mid(14) is the bare password. The text is not
    // trimmed, and other lines are ignored.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("USER PASSWORD="))
            out.userPassword = QString::fromUtf8(line.mid(14));
        else if (line.startsWith("ROLE PASSWORD="))
            out.rolePassword = QString::fromUtf8(line.mid(14));
    }
    if (out.userPassword.isEmpty() || out.rolePassword.isEmpty())
        return std::nullopt;
    try {
        // The passwords are tried against the database itself, since the file may have been
        // replaced or its accounts changed after they were written.
        logon(plant.handle(), out.userName, out.userPassword);
        checkRole(plant.handle(), out.userName, out.roleName, out.rolePassword);
    } catch (const db::Error& e) {
        // Passwords that no longer fit are replaced; a lock is no answer about them.
        if (e.message().startsWith(QLatin1String("ORA-00054")))
            throw;
        return std::nullopt;
    }
    return out;
}

// Whether the demo's newest slaughter day is the wanted last day or later.
bool isCurrent(PlantDatabase& plant, const QDate& lastDay) {
    // Dates are stored as year-first text, so the greatest text is the latest day. MAX gives one
    // row even for an empty table, holding NULL, so a row alone proves nothing and the date
    // comparison decides.
    auto newest = prepare(
        plant.handle(),
        QStringLiteral("SELECT MAX(DATA_ABATE) FROM %1")
            .arg(dialect::sqliteName(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"))));
    const int rc = sqlite3_step(newest.get());
    check(plant.handle(), rc);
    return rc == SQLITE_ROW && parseDateTimeText(columnText(newest.get(), 0)).date() >= lastDay;
}

} // namespace

DemoDatabase prepareDemoDatabase(const QString& path, const DemoOptions& demo, int kdfIterations) {
    // Same default as the generator's. The generator keeps the last day even when it is a Sunday,
    // so a demo built today counts as current for the rest of the day.
    const QDate lastDay = demo.lastDay.isValid() ? demo.lastDay : QDate::currentDate();
    // Taken before the file is looked at and held until return, credentials included: a second
    // program waiting here then finds a finished demo and its passwords instead of building its
    // own.
    const DemoSetUpLock lock(path);
    if (QFileInfo::exists(path)) {
        // Only a file that is no plant database is made anew; a lock or a read error stops
        // the set-up with its reason.
        std::optional<PlantDatabase> existing = PlantDatabase::openIfPlant(path, kdfIterations);
        if (existing && isCurrent(*existing, lastDay)) {
            if (std::optional<DemoDatabase> kept = keptCredentials(path, *existing))
                return *kept;
            // A demo file from before passwords were kept: given them once, here.
            DemoDatabase out = demoAccounts(path);
            out.userPassword = generatePassword();
            out.rolePassword = generatePassword();
            // Both passwords change together or not at all, and the write lock is taken at the
            // start.
            Transaction tx(existing->handle(), Transaction::Kind::Immediate);
            existing->setUserPassword(out.userName, out.userPassword);
            existing->setRolePassword(out.roleName, out.rolePassword);
            tx.commit();
            // Written only after the commit, so the file never holds passwords that were rolled
            // back. If the program ends in between, the next start finds none that fit and sets
            // new ones.
            keepCredentials(out);
            return out;
        }
    }
    // Reached for a missing, foreign or outdated file. The connection opened above is closed by
    // now, and the old rows and accounts go with the replaced file.
    const DemoDatabase made = createDemoDatabase(path, demo, true, kdfIterations);
    keepCredentials(made);
    return made;
}

} // namespace plantdb
