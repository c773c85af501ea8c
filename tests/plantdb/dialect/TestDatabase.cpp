/*
 * Gives the dialect tests an in-memory SQLite database together with a catalog of Oracle tables,
 * indexes and functions. The constructor opens the database, registers the Oracle builtins and
 * small C++ functions that answer for the server's procedures, and creates a SQLite table for each
 * catalog table. query is the main path: it translates the Oracle text, prepares the result, binds
 * parameters by upper-case name and turns each row into QVariants. The procedures receive the
 * TestDatabase as user data, so a call made in SQL reads or changes its company and session
 * directly. Tables entered in the catalog later exist in SQLite only once createTables has run
 * again.
 */
#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace plantdb::dialect::test {

// Replaces the whole column list if the name is already known. The order given here becomes the
// column order in SQLite, and names are compared exactly, so they have to be entered in upper case
// with their schema.
void TestCatalog::addTable(const QString& name,
                           const std::vector<std::pair<QString, QString>>& columns) {
    tables_[name] = columns;
}

// Only the kind is set; length, precision and scale keep their defaults.
void TestCatalog::addFunction(const QString& name, ColumnType::Kind kind) {
    ColumnType t;
    t.kind = kind;
    functions_[name] = t;
}

// Has to come before createTables reaches the table, since a table already created is skipped
// together with its indexes.
void TestCatalog::addIndex(const QString& table, const QStringList& columns) {
    indexes_.emplace(table, columns);
}

// True if the first columns of some index are the given ones, in whatever order. With an index on
// (A, B, C), asking for B, A finds it, because its first two columns are A and B; asking for A, C
// does not. An empty list is true for a table that has an index.
bool TestCatalog::hasIndexOn(const QString& table, const QStringList& leadingColumns) const {
    const auto [begin, end] = indexes_.equal_range(table);
    for (auto it = begin; it != end; ++it) {
        const QStringList leading = it->second.mid(0, leadingColumns.size());
        // mid returns a shorter list when the index has fewer columns than asked for, and the size
        // test turns such an index down.
        if (leading.size() == leadingColumns.size() &&
            std::all_of(leadingColumns.begin(), leadingColumns.end(),
                        [&](const QString& c) { return leading.contains(c); }))
            return true;
    }
    return false;
}

bool TestCatalog::hasTable(const QString& table) const {
    return tables_.count(table) > 0;
}

// An unknown table gives an empty list, not an error; hasTable tells the two cases apart.
QStringList TestCatalog::columns(const QString& table) const {
    QStringList out;
    const auto it = tables_.find(table);
    if (it != tables_.end())
        for (const auto& c : it->second)
            out << c.first;
    return out;
}

// Unknown table and unknown column both give nullopt. The declared text is parsed anew on each
// call.
std::optional<ColumnType> TestCatalog::columnType(const QString& table,
                                                  const QString& column) const {
    const auto it = tables_.find(table);
    if (it == tables_.end())
        return std::nullopt;
    for (const auto& c : it->second)
        if (c.first == column)
            return parseType(c.second);
    return std::nullopt;
}

std::optional<ColumnType> TestCatalog::function(const QString& qualifiedName) const {
    const auto it = functions_.find(qualifiedName);
    if (it == functions_.end())
        return std::nullopt;
    return it->second;
}

// Reads a declared type such as NUMBER(4,2) into precision 4 and scale 2, or VARCHAR2(60) into
// Text of length 60. Parts left out are captured as empty text, which toInt turns into 0, so a
// plain NUMBER has precision 0 and scale 0. A name other than NUMBER, DATE or BLOB counts as Text.
ColumnType TestCatalog::parseType(const QString& declared) {
    ColumnType t;
    static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = re.match(declared.toUpper().remove(QLatin1Char(' ')));
    const QString base = m.captured(1);
    if (base == QLatin1String("NUMBER")) {
        t.kind = ColumnType::Kind::Number;
        t.precision = m.captured(2).toInt();
        t.scale = m.captured(3).toInt();
    } else if (base == QLatin1String("DATE")) {
        t.kind = ColumnType::Kind::Date;
    } else if (base == QLatin1String("BLOB")) {
        t.kind = ColumnType::Kind::Blob;
    } else {
        t.kind = ColumnType::Kind::Text;
        t.length = m.captured(2).toInt();
    }
    return t;
}

namespace {

// The pointer is the this that the constructor passed at registration, so the object must stay at
// its address while the connection is open.
TestDatabase* owner(sqlite3_context* ctx) {
    return static_cast<TestDatabase*>(sqlite3_user_data(ctx));
}

// Reads the argument as an integer, so a company bound as the double 7.0 becomes 7, and NULL
// becomes 0. The result is NULL because the call is made for its effect on company.
void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    owner(ctx)->company = int(sqlite3_value_int64(argv[0]));
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, owner(ctx)->company);
}

// Writes to the session whose address the Oracle builtins were also given at registration. With
// these characters 1234.5 is written 1.234,5.
void setNls(sqlite3_context* ctx, int, sqlite3_value**) {
    SessionState& s = owner(ctx)->session();
    s.nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    s.decimalChar = QLatin1Char(',');
    s.groupChar = QLatin1Char('.');
    sqlite3_result_null(ctx);
}

// Anything but 99 is allowed, NULL too, since sqlite3_value_int64 reads it as 0.
void permissao(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // company 99 is one the user may not see
    sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) == 99 ? 0 : 1);
}

// Elapsed seconds between two dates, then hours of them.
void diferenca(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL date gives a NULL difference, which horas passes on as NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Expects the text form that query binds for dates. Text in another form gives an invalid
    // QDateTime, for which secsTo returns 0.
    auto parse = [](sqlite3_value* v) {
        return QDateTime::fromString(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // Positive when the second date is the later one: from 08:00:00 to 09:30:00 is 5400, which
    // horas divides as a double into 1.5.
    sqlite3_result_int64(ctx, parse(argv[0]).secsTo(parse(argv[1])));
}

void horas(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, double(sqlite3_value_int64(argv[0])) / 3600.0);
}

// Destinations text: 'DEST' plus the record and the side; empty for record 0.
void concatenaDestino(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const long long r = sqlite3_value_int64(argv[0]);
    QString side =
        argc > 1 ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])))
                 : QStringLiteral("*");
    const QByteArray s = (r == 0 ? QString() : QStringLiteral("UE%1/%2").arg(r).arg(side)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because s is destroyed on
    // return.
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// Reason codes: record 1 has 'A1,B2', every other record none.
void concatenaAnomalias(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only the first of the five arguments counts. The literal outlives the call, so SQLITE_STATIC
    // can hand it over without a copy.
    if (sqlite3_value_int64(argv[0]) == 1)
        sqlite3_result_text(ctx, "A1,B2", -1, SQLITE_STATIC);
    else
        sqlite3_result_null(ctx);
}

// The argument is part of the text, so lot 4 gives "Pecuarista 4" and a result shows which id
// reached the function.
void nomePecuarista(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray s = QStringLiteral("Pecuarista %1").arg(sqlite3_value_int64(argv[0])).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

void propriedade(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray s = QStringLiteral("Fazenda %1").arg(sqlite3_value_int64(argv[0])).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// The type texts are used twice: parseType reads them for the catalog, and createTables writes
// them into CREATE TABLE. No keys or constraints are declared, so tests may insert rows in any
// order and leave columns out.
void addPlantSchema(TestCatalog& c) {
    const QString n9 = QStringLiteral("NUMBER(9,0)");
    const QString n4 = QStringLiteral("NUMBER(4,0)");
    const QString n1 = QStringLiteral("NUMBER(1,0)");
    const QString dt = QStringLiteral("DATE");
    auto v = [](int n) { return QStringLiteral("VARCHAR2(%1)").arg(n); };
    // createTables recognises this table by name and makes it TEMP. NUMBER without precision
    // accepts 37 as well as 2.5, and the staging tests rely on the length of 60.
    c.addTable(QStringLiteral("ZERIM.CLAUSULA_IN"),
               {{QStringLiteral("CHAVE"), n9},
                {QStringLiteral("NUMERO"), QStringLiteral("NUMBER")},
                {QStringLiteral("DATA"), dt},
                {QStringLiteral("CARACTER"), v(60)}});
    c.addTable(QStringLiteral("ZERIM_FIS.EMPRESA"),
               {{QStringLiteral("CODIGO_EMPRESA"), n4},
                {QStringLiteral("SIF"), v(10)},
                {QStringLiteral("CIDADE"), v(40)},
                {QStringLiteral("UF"), v(2)},
                {QStringLiteral("LOGOTIPO"), QStringLiteral("BLOB")}});
    c.addTable(QStringLiteral("ZERIM_PCP.LINHA_PRODUCAO"),
               {{QStringLiteral("ID_LINHA_PRODUCAO"), n9},
                {QStringLiteral("CODIGO_EMPRESA"), n4},
                {QStringLiteral("DESCRICAO"), v(60)},
                {QStringLiteral("SIF"), v(10)},
                {QStringLiteral("LOCAL_PRODUCAO"), v(60)},
                {QStringLiteral("ATIVA"), n1},
                {QStringLiteral("TIPO_PROCESSO"), v(1)}});
    c.addTable(QStringLiteral("ZERIM_MAT.CAMARA"), {{QStringLiteral("ID_CAMARA"), n9},
                                                    {QStringLiteral("CODIGO_CAMARA"), n9},
                                                    {QStringLiteral("NUMERO_CAMARA"), n4},
                                                    {QStringLiteral("DESCRICAO"), v(60)},
                                                    {QStringLiteral("ATIVO"), n1},
                                                    {QStringLiteral("TIPO_CAMARA"), v(1)}});
    c.addTable(
        QStringLiteral("ZERIM_MAT.ALMOXARIFADO"),
        {{QStringLiteral("CODIGO_ALMOXARIFADO"), n9}, {QStringLiteral("CODIGO_EMPRESA"), n4}});
    c.addTable(QStringLiteral("ZERIM_MAT.ENDERECO_ALMOXARIFADO"),
               {{QStringLiteral("CODIGO_ALMOXARIFADO"), n9}, {QStringLiteral("ID_CAMARA"), n9}});
    c.addTable(QStringLiteral("ZERIM_VEN.ENTIDADE"), {{QStringLiteral("ID_ENTIDADE"), n9},
                                                      {QStringLiteral("CODIGO_ENTIDADE"), n9},
                                                      {QStringLiteral("NOME"), v(60)}});
    c.addTable(QStringLiteral("ZERIM_PEC.PARAMETROS"),
               {{QStringLiteral("CODIGO_EMPRESA"), n4},
                {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), n1},
                {QStringLiteral("OBSERVACAO_CHECAGEM_PH"), v(200)},
                {QStringLiteral("DATA_EMISSAO_RELATORIO"), n1}});
    c.addTable(QStringLiteral("ZERIM_PEC.DIA"),
               {{QStringLiteral("ID_DIA"), n9}, {QStringLiteral("NUMERO_DIA"), v(20)}});
    c.addTable(
        QStringLiteral("ZERIM_PEC.ORDEM_COMPRA_GADO"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), n9}, {QStringLiteral("CODIGO_EMPRESA"), n4}});
    c.addTable(QStringLiteral("ZERIM_PEC.LOTE_ABATE"),
               {{QStringLiteral("ID_LOTE_ABATE"), n9},
                {QStringLiteral("SEQUENCIA"), n4},
                {QStringLiteral("ID_DESTINO_ABATE"), n9},
                {QStringLiteral("DATA"), dt},
                {QStringLiteral("ID_ORDEM_COMPRA_GADO"), n9}});
    // NUMBER(4,2) reaches the catalog as precision 4 and scale 2, at most 99.99. SQLite itself
    // neither rounds nor rejects a value that does not fit.
    c.addTable(QStringLiteral("ZERIM_PEC.DESTINO_ABATE"),
               {{QStringLiteral("ID_DESTINO_ABATE"), n9},
                {QStringLiteral("SIGLA"), v(10)},
                {QStringLiteral("DESCRICAO"), v(60)},
                {QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"), v(20)},
                {QStringLiteral("MINIMO_PH"), QStringLiteral("NUMBER(4,2)")},
                {QStringLiteral("LIMITE_PH"), QStringLiteral("NUMBER(4,2)")},
                {QStringLiteral("MINIMO_PH_MATURADO"), QStringLiteral("NUMBER(4,2)")},
                {QStringLiteral("LIMITE_PH_MATURADO"), QStringLiteral("NUMBER(4,2)")},
                {QStringLiteral("TIPO_DESTINO"), v(1)},
                {QStringLiteral("ATIVO"), n1},
                {QStringLiteral("PRIORIDADE"), n4}});
    c.addTable(QStringLiteral("ZERIM_PEC.TIPIFICACAO_GADO"),
               {{QStringLiteral("ID_TIPIFICACAO_GADO"), n9},
                {QStringLiteral("GRAXARIA"), n1},
                {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), v(100)}});
    c.addTable(QStringLiteral("ZERIM_PEC.REGISTRO_ABATE"),
               {{QStringLiteral("ID_REGISTRO_ABATE"), n9},
                {QStringLiteral("ID_LOTE_ABATE"), n9},
                {QStringLiteral("CODIGO_EMPRESA"), n4},
                {QStringLiteral("SEQUENCIA_ABATE"), n4},
                {QStringLiteral("ID_DIA"), n9},
                {QStringLiteral("NUMERO_BRINCO"), v(20)},
                {QStringLiteral("RESULTADO_CLASSIFICACAO"), v(2)},
                {QStringLiteral("PROCEDENCIA_PH"), n9},
                {QStringLiteral("PROCEDENCIA_PH_B"), n9},
                {QStringLiteral("ID_TIPIFICACAO"), n9}});
    c.addTable(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
               {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), n9},
                {QStringLiteral("ID_CAMARA"), n9},
                {QStringLiteral("ID_LINHA_PRODUCAO"), n9},
                {QStringLiteral("DATA_ABATE"), dt},
                {QStringLiteral("DATA_ABERTURA_CAMARA"), dt},
                {QStringLiteral("DATA_FECHAMENTO_CAMARA"), dt},
                {QStringLiteral("DATA_INICIO_COLETA"), dt},
                {QStringLiteral("DATA_FIM_COLETA"), dt},
                {QStringLiteral("MATURACAO"), n1},
                {QStringLiteral("ID_ENTIDADE_FUNCIONARIO"), n9}});
    // Shares ID_HISTORICO_ABERTURA_CAMARA with the table above, but SQLite is not told of the link
    // and accepts items without a matching row there.
    c.addTable(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
               {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), n9},
                {QStringLiteral("ID_REGISTRO_ABATE"), n9},
                {QStringLiteral("BANDA"), n1},
                {QStringLiteral("VALOR_PH"), QStringLiteral("NUMBER(4,2)")},
                {QStringLiteral("RESULTADO_CLASSIFICACAO"), v(2)},
                {QStringLiteral("ID_DESTINO_ABATE"), n9}});
    c.addTable(QStringLiteral("ZERIM_PEC.MOTIVO_DESCLASSIFICACAO"),
               {{QStringLiteral("CODIGO"), v(10)}, {QStringLiteral("DESCRICAO"), v(60)}});

    using K = ColumnType::Kind;
    // Procedures are entered like functions. Their Number kind carries no meaning, as setNls and
    // setEmpresa return NULL. A name added here also needs an entry in the constructor's list, or
    // SQLite will not know the function.
    c.addFunction(QStringLiteral("ZERIM.SET_NLS_PARAMETERS"), K::Number);
    c.addFunction(QStringLiteral("ZERIM.PKG_ZERIM.SET_EMPRESA"), K::Number);
    c.addFunction(QStringLiteral("ZERIM.PKG_ZERIM.GET_EMPRESA"), K::Number);
    c.addFunction(QStringLiteral("ZERIM.PERMISSAO_EMPRESA"), K::Number);
    c.addFunction(QStringLiteral("ZERIM.HORAS"), K::Number);
    c.addFunction(QStringLiteral("ZERIM.DIFERENCA_DATA_HORA"), K::Number);
    // One entry covers the calls with one and with two arguments, since the catalog holds no
    // argument count.
    c.addFunction(QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO"), K::Text);
    c.addFunction(QStringLiteral("ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL"),
                  K::Text);
    c.addFunction(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"), K::Text);
    c.addFunction(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"), K::Text);
}

} // namespace

// With plantSchema false the builtins and the user name are still set up, but the catalog stays
// empty and no table is created.
TestDatabase::TestDatabase(bool plantSchema) {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw db::Error(QStringLiteral("cannot open the test database"));
    registerOracleBuiltins(db_, &session_);
    session_.user = QStringLiteral("OPERADOR");
    // Built while the catalog is still empty, so the translator has to look names up in catalog_
    // at the time it translates.
    translator_ = std::make_unique<Translator>(catalog_);
    if (!plantSchema)
        return;
    addPlantSchema(catalog_);
    struct F {
        const char* name;
        int n;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // SQLite function names cannot hold the server's dots unquoted, so each dot becomes a double
    // underscore. SQLite tells functions apart by name and argument count, which is why
    // CONCATENA_DESTINO is listed twice.
    const F fns[] = {
        {"ZERIM__SET_NLS_PARAMETERS", 0, setNls},
        {"ZERIM__PKG_ZERIM__SET_EMPRESA", 1, setEmpresa},
        {"ZERIM__PKG_ZERIM__GET_EMPRESA", 0, getEmpresa},
        {"ZERIM__PERMISSAO_EMPRESA", 1, permissao},
        {"ZERIM__HORAS", 1, horas},
        {"ZERIM__DIFERENCA_DATA_HORA", 2, diferenca},
        {"ZERIM_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO", 1, concatenaDestino},
        {"ZERIM_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO", 2, concatenaDestino},
        {"ZERIM_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL", 5,
         concatenaAnomalias},
        {"ZERIM_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE", 1, nomePecuarista},
        {"ZERIM_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE", 1, propriedade},
    };
    // The flags leave out SQLITE_DETERMINISTIC, so SQLite does not treat GET_EMPRESA as a constant
    // although it has no arguments. Each function gets this as the user data that owner reads.
    for (const F& f : fns)
        sqlite3_create_function_v2(db_, f.name, f.n, SQLITE_UTF8, this, f.fn, nullptr, nullptr,
                                   nullptr);
    createTables();
}

TestDatabase::~TestDatabase() {
    // Runs before the members are destroyed, while the session and company that the registered
    // functions point to still exist. sqlite3_close refuses while a prepared statement is open, so
    // each one has to be finalized first.
    sqlite3_close(db_);
}

void TestDatabase::createTables() {
    for (const auto& [name, cols] : catalog_.tables()) {
        // Lets the method run again after more tables were added to the catalog: those already
        // created are skipped.
        if (std::find(created_.begin(), created_.end(), name) != created_.end())
            continue;
        QStringList defs;
        // SQLite takes only an affinity from the Oracle type names. VARCHAR2 contains CHAR and
        // gives TEXT, so '37' stays text. NUMBER and DATE give NUMERIC, so 2.0 is stored as 2,
        // while date text does not look like a number and is kept as it is.
        for (const auto& c : cols)
            defs << QStringLiteral("\"%1\" %2").arg(c.first, c.second);
        const bool temp = name == QLatin1String("ZERIM.CLAUSULA_IN");
        exec(QStringLiteral("CREATE %1TABLE \"%2\" (%3)")
                 .arg(temp ? QStringLiteral("TEMP ") : QString(), sqliteName(name),
                      defs.join(QStringLiteral(", "))));
        const auto [begin, end] = catalog_.indexes().equal_range(name);
        // Numbers the indexes of each table from 1, as in ZERIM_FIS__EMPRESA_I1. The temp. prefix
        // stands before the index name because ON accepts only a bare table name.
        int n = 0;
        for (auto it = begin; it != end; ++it)
            exec(QStringLiteral("CREATE INDEX %1\"%2_I%3\" ON \"%2\" (%4)")
                     .arg(temp ? QStringLiteral("temp.") : QString(), sqliteName(name))
                     .arg(++n)
                     .arg(it->second.join(QLatin1Char(','))));
        created_.push_back(name);
    }
}

// Takes SQLite's own SQL and does not translate it, so tables need their double-underscore names.
// Rows are discarded.
void TestDatabase::exec(const QString& sqliteSql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sqliteSql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied first, because the buffer has to be freed before the throw leaves the function.
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        throw db::Error(msg + QStringLiteral(" in ") + sqliteSql);
    }
}

// Takes SQLite text, usually the sql of a Translation. EXPLAIN QUERY PLAN describes the statement
// without running it.
QStringList TestDatabase::planOf(const QString& sqliteSql) {
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + sqliteSql).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    QStringList plan;
    // Column 3 holds the readable detail of a plan step; the columns before it are ids.
    while (sqlite3_step(st) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    return plan;
}

std::vector<Row> TestDatabase::query(const QString& oracleSql, const QVariantMap& params) {
    // t refers to an object held by the translator, so no other text should be translated before
    // its last use below.
    const Translation& t = translator_->translate(oracleSql);
    if (t.kind == StatementKind::SetRole)
        return {};
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = t.sql.toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in ") + t.sql);
    // Finalizes the statement on each way out, including the throw in the step loop.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    // Names in t.params are in upper case, so the caller may write Chave or empresa. Keys that
    // differ only in case fall together, and the later one in map order wins.
    QVariantMap upper;
    for (auto it = params.begin(); it != params.end(); ++it)
        upper[it.key().toUpper()] = it.value();
    for (const QString& name : t.params) {
        const int idx =
            sqlite3_bind_parameter_index(st, (QLatin1Char(':') + name).toUtf8().constData());
        // Index 0 means the translated SQL does not use the parameter. One without a value stays
        // unbound, which SQLite reads as NULL, so a misspelt key raises no error.
        if (idx == 0 || !upper.contains(name))
            continue;
        const QVariant v = upper.value(name);
        // Empty text is bound as NULL, because Oracle does not tell the two apart.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            sqlite3_bind_null(st, idx);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                   v.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(st, idx, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, idx, v.toDouble());
        } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            // A plain QDate gets midnight, so 15 December 2026 becomes 2026-12-15 00:00:00. Dates
            // in this form also sort correctly as text.
            const QByteArray s =
                v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(st, idx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(st, idx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        // Errors raised while running, such as those a registered function reports, come out here
        // with SQLite's message unchanged.
        if (rc != SQLITE_ROW)
            throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)));
        Row r;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The storage class of each value decides, not the declared type, so one NUMBER column
            // can give a qlonglong for 37 and a double for 2.5.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                r << QVariant();
                break;
            case SQLITE_INTEGER:
                r << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                r << QVariant(sqlite3_column_double(st, c));
                break;
            case SQLITE_BLOB:
                r << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                         sqlite3_column_bytes(st, c)));
                break;
            // Dates arrive here too and stay text, since SQLite has no storage class for them.
            default:
                r << QVariant(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                      sqlite3_column_bytes(st, c)));
            }
        }
        rows.push_back(r);
    }
    return rows;
}

// Takes the first column of the first row and ignores the rest. A NULL there is returned as a null
// QVariant; only a missing row or column throws.
QVariant TestDatabase::scalar(const QString& oracleSql, const QVariantMap& params) {
    const auto rows = query(oracleSql, params);
    if (rows.empty() || rows.front().isEmpty())
        throw db::Error(QStringLiteral("no row"));
    return rows.front().front();
}

// Prepares the statement but never steps it, so nothing is run and the parameters are not needed.
QStringList TestDatabase::columnNames(const QString& oracleSql, const QVariantMap&) {
    const Translation& t = translator_->translate(oracleSql);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = t.sql.toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in ") + t.sql);
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        names << QString::fromUtf8(sqlite3_column_name(st, c));
    sqlite3_finalize(st);
    return names;
}

// Goes through query, so both blocks are translated and then reach setNls and setEmpresa. It needs
// the plant schema, without which the catalog does not hold the two names.
void TestDatabase::sessionSetUp() {
    query(QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
    query(QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"),
          {{QStringLiteral("empresa"), 7.0}});
}

} // namespace plantdb::dialect::test
