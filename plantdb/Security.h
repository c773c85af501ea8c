#pragma once

// Database users and password-protected roles of the plant database. Passwords are never
// stored: each is kept as a salted PBKDF2-HMAC-SHA256 digest
// ("pbkdf2-sha256$<iterations>$<salt>$<digest>", base64), compared in constant time.
// There is no built-in account or password: whoever creates the database chooses them.

#include <QString>

struct sqlite3;

namespace plantdb {

// Cost of a new digest. The count is stored with each digest, so it can be raised later
// without touching existing accounts; test fixtures may choose a smaller one.
inline constexpr int kDefaultKdfIterations = 120000;

QString hashPassword(const QString& password, int iterations = kDefaultKdfIterations);
bool verifyPassword(const QString& password, const QString& stored);

// User and role names follow the server's identifier rules: a letter, then letters,
// digits, '_', '$' or '#', at most 30 characters; they are kept in upper case.
bool isValidAccountName(const QString& name);

// Creates the tables that hold accounts (hidden from the module's statements).
void createSecurityTables(sqlite3* db);

// Account administration; each throws db::Error on a bad name, an empty password or an
// account that already exists / does not exist.
void createUser(sqlite3* db, const QString& user, const QString& password,
                int iterations = kDefaultKdfIterations);
void setUserPassword(sqlite3* db, const QString& user, const QString& password,
                     int iterations = kDefaultKdfIterations);
void createRole(sqlite3* db, const QString& role, const QString& password,
                int iterations = kDefaultKdfIterations);
void setRolePassword(sqlite3* db, const QString& role, const QString& password,
                     int iterations = kDefaultKdfIterations);
void grantRole(sqlite3* db, const QString& role, const QString& user);
// Lets the user work with the company (ZERIM.PERMISSAO_EMPRESA answers 1 for it).
void grantCompany(sqlite3* db, const QString& user, int companyCode);

// Checks a logon; returns the user name as USER reports it (upper case). A wrong user or
// password throws "ORA-01017: invalid username/password; logon denied".
QString logon(sqlite3* db, const QString& user, const QString& password);

// Checks SET ROLE role IDENTIFIED BY password for user: "ORA-01924: role 'R' not granted
// or does not exist" when the role is unknown or not granted, "ORA-01979: missing or
// invalid password for role 'R'" when the password is wrong. Returns the role name.
QString checkRole(sqlite3* db, const QString& user, const QString& role, const QString& password);

} // namespace plantdb
