#pragma once

// The server's stored functions and procedures the module calls, written in C++ and
// registered on each connection as SQLite functions under dialect::sqliteName() of their
// qualified names. What each computes is described where it is defined.

#include "plantdb/AccessControl.h"
#include "plantdb/PlantSession.h"
#include "plantdb/Sqlite.h"
#include "plantdb/dialect/Translator.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace plantdb {

struct ServerFunctionInfo {
    QString name; // qualified, upper case
    int minArgs = 0;
    int maxArgs = 0;
    bool procedure = false;     // called in a BEGIN ... END; block, returns nothing
    dialect::ColumnType result; // for functions
};

// Every server function and procedure the embedded database provides.
const std::vector<ServerFunctionInfo>& serverFunctions();
std::optional<ServerFunctionInfo> findServerFunction(const QString& qualifiedName);

// The functions of one connection, bound to its session and rights.
class ServerFunctions {
public:
    ServerFunctions(sqlite3* db, PlantSession& session, AccessControl& access);
    ~ServerFunctions();
    ServerFunctions(const ServerFunctions&) = delete;
    ServerFunctions& operator=(const ServerFunctions&) = delete;

    // Registers every server function, and SYSDATE on the session's clock.
    void registerAll();

    // Called before each statement of the session. The per-carcass functions keep their
    // results while the data they read cannot have changed: the session itself may write
    // nothing but its staging table, so only another connection's commit (a new
    // data_version) drops them. A report reads the same carcasses many times over.
    void beginStatement();

private:
    using Impl = void (ServerFunctions::*)(sqlite3_context*, int, sqlite3_value**);
    struct Entry {
        ServerFunctions* self;
        Impl impl;
    };
    static void dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    void add(const QString& qualifiedName, int nArg, Impl impl);

    // A package's own statement, prepared once per connection. The text is only made the
    // first time: these run once per row of the statements that call them.
    template <class MakeSql> sqlite3_stmt* statement(const char* key, MakeSql&& makeSql) {
        if (auto it = statements_.find(std::string_view(key)); it != statements_.end())
            return it->second.get();
        return prepareStatement(key, makeSql());
    }
    sqlite3_stmt* prepareStatement(const char* key, const QString& sql);
    template <class MakeSql>
    void singleText(sqlite3_context* ctx, sqlite3_value* arg, const char* key, MakeSql&& makeSql);

    void setNlsParameters(sqlite3_context*, int, sqlite3_value**);
    void setEmpresa(sqlite3_context*, int, sqlite3_value**);
    void getEmpresa(sqlite3_context*, int, sqlite3_value**);
    void permissaoEmpresa(sqlite3_context*, int, sqlite3_value**);
    void diferencaDataHora(sqlite3_context*, int, sqlite3_value**);
    void horas(sqlite3_context*, int, sqlite3_value**);
    void concatenaDestino(sqlite3_context*, int, sqlite3_value**);
    // The active destinations in the order CONCATENA_DESTINO lists them.
    struct ActiveDestination {
        sqlite3_int64 id;
        QString code;
    };
    const std::vector<ActiveDestination>& activeDestinations();
    // A carcass's conformities, read once for every side a report asks about.
    struct Conformity {
        std::string side;
        sqlite3_int64 destination;
    };
    const std::vector<Conformity>& conformities(sqlite3_value* carcass);
    void concatenaAnomalias(sqlite3_context*, int, sqlite3_value**);
    void nomePecuaristaLote(sqlite3_context*, int, sqlite3_value**);
    void propriedadeRuralLote(sqlite3_context*, int, sqlite3_value**);
    void sysdate(sqlite3_context*, int, sqlite3_value**);

    // A cached result for key: true when found (the result is then set on ctx).
    bool cachedResult(sqlite3_context* ctx, const QByteArray& key) const;
    void storeResult(sqlite3_context* ctx, const QByteArray& key, const QString& text);

    sqlite3* db_;
    PlantSession& session_;
    AccessControl& access_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<std::string, StmtHandle, std::less<>> statements_;
    QHash<QByteArray, QByteArray> results_; // UTF-8 text; empty for null
    std::optional<sqlite3_int64> dataVersion_;
    std::optional<std::vector<ActiveDestination>> activeDestinations_;
    QHash<QByteArray, std::vector<Conformity>> conformities_; // by carcass, kept as results_
    std::vector<Conformity> uncachedConformities_;
};

} // namespace plantdb
