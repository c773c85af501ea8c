/*
 * Keeps accounts, roles and their grants in SQLite tables and checks passwords against them.
 * Creating or changing an account turns the password into one self-describing text, and logon and
 * checkRole read that text back and repeat the derivation with the salt and count found in it.
 * Names pass through normalizedName before they reach a query, so stored and searched spellings
 * agree. createSecurityTables has to run before the other functions that take a database, and a
 * role or user must exist before it can be granted.
 */
#include "plantdb/Security.h"

#include "plantdb/Schema.h"
#include "plantdb/Sqlite.h"
#include "platform/db/Error.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace plantdb {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
// Upper bound on the work one derivation may cost. It applies when a digest is made and again when
// a stored one is read, so a damaged count cannot stall a logon.
constexpr int kMaxIterations = 10000000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

const QString kLogonDenied = QStringLiteral("ORA-01017: invalid username/password; logon denied");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kDigestBytes);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR and the loop has no early exit, so its length does not
    // depend on where the first mismatch lies. For example, 0x41 against 0x43 leaves 0x02 in diff,
    // and later equal bytes cannot clear it.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// SQLite compares these TEXT keys case-sensitively, so " maria " has to become "MARIA" both when
// stored and when looked up.
QString normalizedName(const QString& name) {
    return name.trimmed().toUpper();
}

void requireName(const QString& name, const char* what) {
    if (!isValidAccountName(name))
        throw db::Error(QStringLiteral("Invalid %1 name '%2': a letter, then letters, digits, "
                                       "'_', '$' or '#', at most 30 characters")
                            .arg(QString::fromLatin1(what), name));
}

void requirePassword(const QString& password) {
    if (password.isEmpty())
        throw db::Error(QStringLiteral("A password must not be empty"));
}

// Text of the one column of the first row, or a null QString when there is none.
QString lookup(sqlite3* db, const char* sql, const QString& key) {
    auto stmt = prepare(db, QString::fromLatin1(sql));
    bindValue(stmt.get(), 1, db::Value::fromString(key));
    const int rc = sqlite3_step(stmt.get());
    // Comes before the row test, so that a failed read is not taken for a name that does not
    // exist.
    check(db, rc);
    if (rc != SQLITE_ROW)
        return {};
    QString v = columnText(stmt.get(), 0);
    // A null result means "no row" to exists and logon, so a row whose column is null is returned
    // as an empty, non-null text.
    return v.isNull() ? QStringLiteral("") : v;
}

void run(sqlite3* db, const char* sql, std::initializer_list<db::Value> values) {
    auto stmt = prepare(db, QString::fromLatin1(sql));
    // SQLite numbers parameters from 1, hence the increment before each bind; the values must be
    // listed in the order of the question marks.
    int i = 0;
    for (const auto& v : values)
        bindValue(stmt.get(), ++i, v);
    stepToEnd(db, stmt.get());
}

bool exists(sqlite3* db, const char* sql, const QString& key) {
    return !lookup(db, sql, key).isNull();
}

// Users and roles share one name space, as on the server.
bool nameTaken(sqlite3* db, const QString& name) {
    // Each table's primary key guards only its own names. A user and a role with the same name are
    // kept apart by this check alone.
    return exists(db, "SELECT 1 FROM SEG_USUARIO WHERE NOME = ?", name) ||
           exists(db, "SELECT 1 FROM SEG_PAPEL WHERE NOME = ?", name);
}

} // namespace

QString hashPassword(const QString& password, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations)
        throw db::Error(QStringLiteral("Invalid iteration count %1").arg(iterations));
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The generator fills whole 32-bit words: 16 bytes make 4 words. kSaltBytes must stay a
    // multiple of 4; with 18, the division would still give 4 and leave the last two bytes
    // uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / static_cast<int>(sizeof(quint32)));
    const QByteArray digest = derive(password, salt, iterations);
    // Base64 never contains '$', so the separator is unambiguous and verifyPassword can expect
    // exactly four parts.
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(digest.toBase64())}
        .join(QLatin1Char('$'));
}

// Malformed stored text gives false, not an exception, so callers report it just like a wrong
// password.
bool verifyPassword(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    // fromBase64 skips invalid characters by default instead of failing, so damage shows only in
    // the decoded sizes tested below.
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kDigestBytes)
        return false;
    return constantTimeEqual(derive(password, salt, iterations), expected);
}

bool isValidAccountName(const QString& name) {
    // One letter plus up to 29 more characters gives the limit of 30. Surrounding blanks are
    // trimmed before matching, so a padded name passes and normalizedName must still strip it
    // before storage.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    return re.match(name.trimmed()).hasMatch();
}

void createSecurityTables(sqlite3* db) {
    // There is no IF NOT EXISTS, so a second call on the same database fails. The grant table
    // declares no foreign keys; grantRole checks both names itself.
    exec(db, QStringLiteral(
                 "CREATE TABLE SEG_USUARIO (NOME TEXT NOT NULL PRIMARY KEY, SENHA TEXT NOT NULL,"
                 " ATIVO INTEGER NOT NULL DEFAULT 1);"
                 "CREATE TABLE SEG_PAPEL (NOME TEXT NOT NULL PRIMARY KEY, SENHA TEXT NOT NULL);"
                 "CREATE TABLE SEG_PAPEL_USUARIO (NOME_PAPEL TEXT NOT NULL, NOME_USUARIO TEXT "
                 "NOT NULL, PRIMARY KEY (NOME_PAPEL, NOME_USUARIO));"));
}

void createUser(sqlite3* db, const QString& user, const QString& password, int iterations) {
    requireName(user, "user");
    requirePassword(password);
    const QString name = normalizedName(user);
    if (nameTaken(db, name))
        throw db::Error(QStringLiteral("ORA-01920: user name '%1' conflicts with another user "
                                       "or role name")
                            .arg(name));
    // ATIVO is left to its default of 1, so a new user can log on at once.
    run(db, "INSERT INTO SEG_USUARIO (NOME, SENHA) VALUES (?, ?)",
        {db::Value::fromString(name), db::Value::fromString(hashPassword(password, iterations))});
}

void setUserPassword(sqlite3* db, const QString& user, const QString& password, int iterations) {
    requirePassword(password);
    const QString name = normalizedName(user);
    // An UPDATE that matches no row succeeds silently, so the missing user has to be detected
    // first.
    if (!exists(db, "SELECT 1 FROM SEG_USUARIO WHERE NOME = ?", name))
        throw db::Error(QStringLiteral("ORA-01918: user '%1' does not exist").arg(name));
    run(db, "UPDATE SEG_USUARIO SET SENHA = ? WHERE NOME = ?",
        {db::Value::fromString(hashPassword(password, iterations)), db::Value::fromString(name)});
}

void createRole(sqlite3* db, const QString& role, const QString& password, int iterations) {
    requireName(role, "role");
    requirePassword(password);
    const QString name = normalizedName(role);
    if (nameTaken(db, name))
        throw db::Error(QStringLiteral("ORA-01921: role name '%1' conflicts with another user "
                                       "or role name")
                            .arg(name));
    run(db, "INSERT INTO SEG_PAPEL (NOME, SENHA) VALUES (?, ?)",
        {db::Value::fromString(name), db::Value::fromString(hashPassword(password, iterations))});
}

void setRolePassword(sqlite3* db, const QString& role, const QString& password, int iterations) {
    requirePassword(password);
    const QString name = normalizedName(role);
    if (!exists(db, "SELECT 1 FROM SEG_PAPEL WHERE NOME = ?", name))
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(name));
    run(db, "UPDATE SEG_PAPEL SET SENHA = ? WHERE NOME = ?",
        {db::Value::fromString(hashPassword(password, iterations)), db::Value::fromString(name)});
}

void grantRole(sqlite3* db, const QString& role, const QString& user) {
    const QString r = normalizedName(role);
    const QString u = normalizedName(user);
    if (!exists(db, "SELECT 1 FROM SEG_PAPEL WHERE NOME = ?", r))
        throw db::Error(QStringLiteral("ORA-01919: role '%1' does not exist").arg(r));
    if (!exists(db, "SELECT 1 FROM SEG_USUARIO WHERE NOME = ?", u))
        throw db::Error(QStringLiteral("ORA-01917: user or role '%1' does not exist").arg(u));
    // The pair is the table's primary key, so granting the same role twice leaves one row and
    // raises no error.
    run(db, "INSERT OR IGNORE INTO SEG_PAPEL_USUARIO (NOME_PAPEL, NOME_USUARIO) VALUES (?, ?)",
        {db::Value::fromString(r), db::Value::fromString(u)});
}

void grantCompany(sqlite3* db, const QString& user, int companyCode) {
    const QString u = normalizedName(user);
    if (!exists(db, "SELECT 1 FROM SEG_USUARIO WHERE NOME = ?", u))
        throw db::Error(QStringLiteral("ORA-01917: user or role '%1' does not exist").arg(u));
    // A table name cannot be bound as a parameter, so it is built into the SQL:
    // ZERIM.USUARIO_EMPRESA becomes ZERIM__USUARIO_EMPRESA.
    const QString table = dialect::sqliteName(QStringLiteral("ZERIM.USUARIO_EMPRESA"));
    auto stmt = prepare(db, QStringLiteral("INSERT OR IGNORE INTO %1 (NOME_USUARIO, "
                                           "CODIGO_EMPRESA) VALUES (?, ?)")
                                .arg(table));
    bindValue(stmt.get(), 1, db::Value::fromString(u));
    bindValue(stmt.get(), 2, db::Value::fromInt32(companyCode));
    stepToEnd(db, stmt.get());
}

QString logon(sqlite3* db, const QString& user, const QString& password) {
    const QString name = normalizedName(user);
    const QString stored =
        isValidAccountName(name)
            ? lookup(db, "SELECT SENHA FROM SEG_USUARIO WHERE NOME = ? AND ATIVO = 1", name)
            : QString();
    // A malformed name, an unknown user and a user whose ATIVO is not 1 all arrive here as null,
    // and get the same message as a wrong password.
    if (stored.isNull()) {
        // Spend the same effort as for a real account (any account's digest has the
        // installation's cost), so the answer's delay does not tell which names exist.
        auto any = prepare(db, QStringLiteral("SELECT SENHA FROM SEG_USUARIO LIMIT 1"));
        if (sqlite3_step(any.get()) == SQLITE_ROW)
            verifyPassword(password, columnText(any.get(), 0));
        throw db::Error(kLogonDenied);
    }
    if (password.isEmpty() || !verifyPassword(password, stored))
        throw db::Error(kLogonDenied);
    return name;
}

QString checkRole(sqlite3* db, const QString& user, const QString& role, const QString& password) {
    const QString r = normalizedName(role);
    const QString u = normalizedName(user);
    // The join needs both the role and its grant to this user, so an unknown role and an ungranted
    // one both yield no row and share one error. The password is looked at only after that.
    auto stmt = prepare(db, QStringLiteral("SELECT P.SENHA FROM SEG_PAPEL P JOIN "
                                           "SEG_PAPEL_USUARIO G ON G.NOME_PAPEL = P.NOME "
                                           "WHERE P.NOME = ? AND G.NOME_USUARIO = ?"));
    bindValue(stmt.get(), 1, db::Value::fromString(r));
    bindValue(stmt.get(), 2, db::Value::fromString(u));
    const int rc = sqlite3_step(stmt.get());
    check(db, rc);
    if (rc != SQLITE_ROW)
        throw db::Error(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(r));
    const QString stored = columnText(stmt.get(), 0);
    if (password.isEmpty() || !verifyPassword(password, stored))
        throw db::Error(
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(r));
    return r;
}

} // namespace plantdb
