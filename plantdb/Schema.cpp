/*
 * Holds the plant database's tables as data and turns them into SQLite DDL. One list of tables
 * feeds createSchema, which writes the permanent tables and the identifying application id in one
 * transaction; a separate definition feeds createSessionTables, which gives a connection its
 * temporary staging table. Columns are declared with Oracle type texts, which SQLite keeps as
 * written, and parseDeclaredType reads them back when the driver types a result column. On connect
 * the driver calls isPlantDatabase first, then checks the logon, then creates the session table.
 */
#include "plantdb/Schema.h"

#include "plantdb/Sqlite.h"
#include "platform/db/Error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace plantdb {

namespace {

// These texts go into CREATE TABLE as they stand, and parseDeclaredType must recognise them when
// they are read back. SQLite takes only an affinity from them (numeric for NUMBER and DATE, text
// for VARCHAR2) and enforces no precision, scale or length, so a value that is too long or too
// precise is stored all the same.
const QString kId = QStringLiteral("NUMBER(9,0)");
const QString kLongId = QStringLiteral("NUMBER(10,0)");
const QString kCompany = QStringLiteral("NUMBER(4,0)");
const QString kFlag = QStringLiteral("NUMBER(1,0)");
// SQLite has no date type. Text such as '2026-12-15 08:00:00' stays text under the numeric
// affinity because it does not read as a number; the declared word DATE is what makes the driver
// parse it into a date-time.
const QString kDate = QStringLiteral("DATE");
// Scale 2 makes the driver report FmtBCD and hand out doubles, where the scale-0 types above are
// reported as BCD and give 64-bit integers for whole values.
const QString kPh = QStringLiteral("NUMBER(4,2)");

// The driver reports the length as the column's size, so text(60) gives a size of 60 however short
// the stored values are.
QString text(int n) {
    return QStringLiteral("VARCHAR2(%1)").arg(n);
}
// The scale is written even when it is 0: number(6) gives NUMBER(6,0), number(6, 2) gives
// NUMBER(6,2).
QString number(int p, int s = 0) {
    return QStringLiteral("NUMBER(%1,%2)").arg(p).arg(s);
}

// Each entry gives the table's name, its columns as name and type, its primary key columns, and
// its indexes, each index being a list of columns. The ID_ columns that point to other tables are
// links by convention only: no foreign key is generated, so SQLite does not check them and the
// order of the entries is free.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;

    t.push_back({QStringLiteral("ZERIM_FIS.EMPRESA"),
                 {{QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("RAZAO_SOCIAL"), text(80)},
                  {QStringLiteral("NOME_FANTASIA"), text(40)},
                  {QStringLiteral("CNPJ"), text(18)},
                  {QStringLiteral("SIF"), text(6)},
                  {QStringLiteral("CIDADE"), text(40)},
                  {QStringLiteral("UF"), text(2)},
                  {QStringLiteral("LOGOTIPO"), QStringLiteral("BLOB")}},
                 {QStringLiteral("CODIGO_EMPRESA")},
                 {}});

    // TIPO_PROCESSO: 'M' slaughter (matança), 'D' boning (desossa), 'T' tripe (triparia).
    t.push_back({QStringLiteral("ZERIM_PCP.LINHA_PRODUCAO"),
                 {{QStringLiteral("ID_LINHA_PRODUCAO"), kId},
                  {QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("DESCRICAO"), text(60)},
                  {QStringLiteral("SIF"), text(6)},
                  {QStringLiteral("LOCAL_PRODUCAO"), text(60)},
                  {QStringLiteral("ATIVA"), kFlag},
                  {QStringLiteral("TIPO_PROCESSO"), text(1)}},
                 {QStringLiteral("ID_LINHA_PRODUCAO")},
                 {}});

    // TIPO_CAMARA: 'C' chilling (resfriamento), 'E' frozen storage (estocagem).
    t.push_back({QStringLiteral("ZERIM_MAT.CAMARA"),
                 {{QStringLiteral("ID_CAMARA"), kId},
                  {QStringLiteral("CODIGO_CAMARA"), number(6)},
                  {QStringLiteral("NUMERO_CAMARA"), number(4)},
                  {QStringLiteral("DESCRICAO"), text(60)},
                  {QStringLiteral("ATIVO"), kFlag},
                  {QStringLiteral("TIPO_CAMARA"), text(1)},
                  {QStringLiteral("CAPACIDADE_CARCACAS"), number(5)}},
                 {QStringLiteral("ID_CAMARA")},
                 {}});

    // One warehouse row belongs to one company; the chambers are tied to it through the address
    // table below, not directly.
    t.push_back({QStringLiteral("ZERIM_MAT.ALMOXARIFADO"),
                 {{QStringLiteral("CODIGO_ALMOXARIFADO"), number(6)},
                  {QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("DESCRICAO"), text(60)}},
                 {QStringLiteral("CODIGO_ALMOXARIFADO")},
                 {}});

    // Joins a warehouse to a chamber. The index serves the way from a chamber to its addresses,
    // which the primary key cannot.
    t.push_back({QStringLiteral("ZERIM_MAT.ENDERECO_ALMOXARIFADO"),
                 {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), kId},
                  {QStringLiteral("CODIGO_ALMOXARIFADO"), number(6)},
                  {QStringLiteral("ID_CAMARA"), kId},
                  {QStringLiteral("DESCRICAO"), text(60)}},
                 {QStringLiteral("ID_ENDERECO_ALMOXARIFADO")},
                 {{QStringLiteral("ID_CAMARA")}}});

    // TIPO_ENTIDADE: 'F' employee (funcionário), 'P' cattle owner (pecuarista).
    t.push_back({QStringLiteral("ZERIM_VEN.ENTIDADE"),
                 {{QStringLiteral("ID_ENTIDADE"), kId},
                  {QStringLiteral("CODIGO_ENTIDADE"), kId},
                  {QStringLiteral("NOME"), text(60)},
                  {QStringLiteral("TIPO_ENTIDADE"), text(1)},
                  {QStringLiteral("CPF_CNPJ"), text(18)},
                  {QStringLiteral("CIDADE"), text(40)},
                  {QStringLiteral("UF"), text(2)}},
                 {QStringLiteral("ID_ENTIDADE")},
                 {}});

    // The company code alone is the key, so a company has at most one row of settings.
    // DATA_EMISSAO_RELATORIO is declared as a flag in spite of its name, and the driver returns it
    // as a number, not a date.
    t.push_back({QStringLiteral("ZERIM_PEC.PARAMETROS"),
                 {{QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), kFlag},
                  {QStringLiteral("OBSERVACAO_CHECAGEM_PH"), text(200)},
                  {QStringLiteral("DATA_EMISSAO_RELATORIO"), kFlag}},
                 {QStringLiteral("CODIGO_EMPRESA")},
                 {}});

    // The animal's identification document of the national tracing system (SISBOV).
    t.push_back({QStringLiteral("ZERIM_PEC.DIA"),
                 {{QStringLiteral("ID_DIA"), kId},
                  {QStringLiteral("NUMERO_DIA"), number(15)},
                  {QStringLiteral("DATA_EMISSAO"), kDate}},
                 {QStringLiteral("ID_DIA")},
                 {}});

    t.push_back({QStringLiteral("ZERIM_PEC.PROPRIEDADE_RURAL"),
                 {{QStringLiteral("ID_PROPRIEDADE_RURAL"), kId},
                  {QStringLiteral("ID_ENTIDADE_PECUARISTA"), kId},
                  {QStringLiteral("NOME"), text(60)},
                  {QStringLiteral("MUNICIPIO"), text(40)},
                  {QStringLiteral("UF"), text(2)},
                  {QStringLiteral("INSCRICAO_ESTADUAL"), text(20)}},
                 {QStringLiteral("ID_PROPRIEDADE_RURAL")},
                 {}});

    // A slaughter lot reaches its cattle owner and farm through this row. NUMERO_ORDEM is neither
    // key nor indexed, so the database accepts the same order number twice.
    t.push_back({QStringLiteral("ZERIM_PEC.ORDEM_COMPRA_GADO"),
                 {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), kId},
                  {QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("NUMERO_ORDEM"), kId},
                  {QStringLiteral("DATA_COMPRA"), kDate},
                  {QStringLiteral("ID_ENTIDADE_PECUARISTA"), kId},
                  {QStringLiteral("ID_PROPRIEDADE_RURAL"), kId},
                  {QStringLiteral("QUANTIDADE_CABECAS"), number(5)}},
                 {QStringLiteral("ID_ORDEM_COMPRA_GADO")},
                 {}});

    // DATA comes first in the index, so it serves a search by date alone or by date and company,
    // but not one by company alone.
    t.push_back({QStringLiteral("ZERIM_PEC.LOTE_ABATE"),
                 {{QStringLiteral("ID_LOTE_ABATE"), kId},
                  {QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("SEQUENCIA"), number(3)},
                  {QStringLiteral("DATA"), kDate},
                  {QStringLiteral("ID_DESTINO_ABATE"), kId},
                  {QStringLiteral("ID_ORDEM_COMPRA_GADO"), kId},
                  {QStringLiteral("QUANTIDADE_CABECAS"), number(4)}},
                 {QStringLiteral("ID_LOTE_ABATE")},
                 {{QStringLiteral("DATA"), QStringLiteral("CODIGO_EMPRESA")}}});

    // TIPO_DESTINO: 'P' destination chosen at the pH check; 'G' rendering (graxaria).
    t.push_back({QStringLiteral("ZERIM_PEC.DESTINO_ABATE"),
                 {{QStringLiteral("ID_DESTINO_ABATE"), kId},
                  {QStringLiteral("SIGLA"), text(10)},
                  {QStringLiteral("DESCRICAO"), text(60)},
                  {QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"), number(2)},
                  {QStringLiteral("MINIMO_PH"), kPh},
                  {QStringLiteral("LIMITE_PH"), kPh},
                  {QStringLiteral("MINIMO_PH_MATURADO"), kPh},
                  {QStringLiteral("LIMITE_PH_MATURADO"), kPh},
                  {QStringLiteral("TIPO_DESTINO"), text(1)},
                  {QStringLiteral("ATIVO"), kFlag},
                  {QStringLiteral("PRIORIDADE"), number(3)}},
                 {QStringLiteral("ID_DESTINO_ABATE")},
                 {{QStringLiteral("SIGLA")}}});

    t.push_back({QStringLiteral("ZERIM_PEC.TIPIFICACAO_GADO"),
                 {{QStringLiteral("ID_TIPIFICACAO_GADO"), kId},
                  {QStringLiteral("SIGLA"), text(5)},
                  {QStringLiteral("DESCRICAO"), text(60)},
                  {QStringLiteral("GRAXARIA"), kFlag},
                  {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), text(100)}},
                 {QStringLiteral("ID_TIPIFICACAO_GADO")},
                 {}});

    // RESULTADO_CLASSIFICACAO: 'EX' fit for export; 'MI' domestic market; 'CD' condemned.
    t.push_back({QStringLiteral("ZERIM_PEC.REGISTRO_ABATE"),
                 {{QStringLiteral("ID_REGISTRO_ABATE"), kLongId},
                  {QStringLiteral("ID_LOTE_ABATE"), kId},
                  {QStringLiteral("CODIGO_EMPRESA"), kCompany},
                  {QStringLiteral("DATA_ABATE"), kDate},
                  {QStringLiteral("SEQUENCIA_ABATE"), number(4)},
                  {QStringLiteral("ID_DIA"), kId},
                  {QStringLiteral("NUMERO_BRINCO"), number(15)},
                  {QStringLiteral("RESULTADO_CLASSIFICACAO"), text(2)},
                  {QStringLiteral("PROCEDENCIA_PH"), kId},
                  {QStringLiteral("PROCEDENCIA_PH_B"), kId},
                  {QStringLiteral("ID_TIPIFICACAO"), kId},
                  {QStringLiteral("PESO_BANDA_A"), number(6, 2)},
                  {QStringLiteral("PESO_BANDA_B"), number(6, 2)}},
                 {QStringLiteral("ID_REGISTRO_ABATE")},
                 {{QStringLiteral("ID_LOTE_ABATE")}}});

    // The first index finds the openings of a production line on a slaughter date, the second
    // those of a chamber. Neither is unique, so a chamber can have several openings for the same
    // day. The dates may be null, as only primary key columns are declared NOT NULL.
    t.push_back({QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
                 {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), kId},
                  {QStringLiteral("ID_CAMARA"), kId},
                  {QStringLiteral("ID_LINHA_PRODUCAO"), kId},
                  {QStringLiteral("DATA_ABATE"), kDate},
                  {QStringLiteral("DATA_ABERTURA_CAMARA"), kDate},
                  {QStringLiteral("DATA_FECHAMENTO_CAMARA"), kDate},
                  {QStringLiteral("DATA_INICIO_COLETA"), kDate},
                  {QStringLiteral("DATA_FIM_COLETA"), kDate},
                  {QStringLiteral("MATURACAO"), kFlag},
                  {QStringLiteral("ID_ENTIDADE_FUNCIONARIO"), kId}},
                 {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")},
                 {{QStringLiteral("ID_LINHA_PRODUCAO"), QStringLiteral("DATA_ABATE")},
                  {QStringLiteral("ID_CAMARA")}}});

    // BANDA is a number here, but the text 'A' or 'B' in HISTORICO_ANOMALIA and
    // CONFORMIDADE_DESTINO, so a query that matches sides across these tables has to convert it.
    t.push_back({QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
                 {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), kLongId},
                  {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), kId},
                  {QStringLiteral("ID_REGISTRO_ABATE"), kLongId},
                  {QStringLiteral("BANDA"), kFlag},
                  {QStringLiteral("VALOR_PH"), kPh},
                  {QStringLiteral("RESULTADO_CLASSIFICACAO"), text(2)},
                  {QStringLiteral("ID_DESTINO_ABATE"), kId},
                  {QStringLiteral("DATA_LEITURA"), kDate}},
                 {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM")},
                 {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")},
                  {QStringLiteral("ID_REGISTRO_ABATE")}}});

    // CODIGO has the same type as CODIGO_MOTIVO in HISTORICO_ANOMALIA. TIPIFICACAO_GADO has a text
    // column with this table's name, which holds up to 100 declared characters and not a code.
    t.push_back({QStringLiteral("ZERIM_PEC.MOTIVO_DESCLASSIFICACAO"),
                 {{QStringLiteral("CODIGO"), number(3)},
                  {QStringLiteral("DESCRICAO"), text(60)},
                  {QStringLiteral("ATIVO"), kFlag}},
                 {QStringLiteral("CODIGO")},
                 {}});

    // Kept by PKG_HISTORICO_ANOMALIA: every disqualification reason recorded for a
    // slaughter record, at a control point ('PH', 'TOALETE', 'DENTICAO', ...), for one side
    // ('A', 'B') or for the whole carcass (BANDA null).
    t.push_back({QStringLiteral("ZERIM_PEC.HISTORICO_ANOMALIA"),
                 {{QStringLiteral("ID_HISTORICO_ANOMALIA"), kLongId},
                  {QStringLiteral("ID_REGISTRO_ABATE"), kLongId},
                  {QStringLiteral("PONTO_CONTROLE"), text(10)},
                  {QStringLiteral("ID_AREA"), number(4)},
                  {QStringLiteral("BANDA"), text(1)},
                  {QStringLiteral("CODIGO_MOTIVO"), number(3)},
                  {QStringLiteral("DATA_REGISTRO"), kDate},
                  {QStringLiteral("ID_ENTIDADE_FUNCIONARIO"), kId}},
                 {QStringLiteral("ID_HISTORICO_ANOMALIA")},
                 {{QStringLiteral("ID_REGISTRO_ABATE"), QStringLiteral("PONTO_CONTROLE")}}});

    // Kept by PKG_DESTINO_ABATE: one row per side of a carcass and destination that side
    // conforms to (pH within the destination's limits, no disqualifying anomaly).
    t.push_back({QStringLiteral("ZERIM_PEC.CONFORMIDADE_DESTINO"),
                 {{QStringLiteral("ID_REGISTRO_ABATE"), kLongId},
                  {QStringLiteral("BANDA"), text(1)},
                  {QStringLiteral("ID_DESTINO_ABATE"), kId}},
                 {QStringLiteral("ID_REGISTRO_ABATE"), QStringLiteral("BANDA"),
                  QStringLiteral("ID_DESTINO_ABATE")},
                 {}});

    // Read by ZERIM.PERMISSAO_EMPRESA: the companies each database user may work with.
    t.push_back(
        {QStringLiteral("ZERIM.USUARIO_EMPRESA"),
         {{QStringLiteral("NOME_USUARIO"), text(30)}, {QStringLiteral("CODIGO_EMPRESA"), kCompany}},
         {QStringLiteral("NOME_USUARIO"), QStringLiteral("CODIGO_EMPRESA")},
         {}});
    return t;
}

// Builds one CREATE TABLE statement. USUARIO_EMPRESA, for example, gets the parts "NOME_USUARIO
// VARCHAR2(30) NOT NULL", "CODIGO_EMPRESA NUMBER(4,0) NOT NULL" and "PRIMARY KEY
// (NOME_USUARIO,CODIGO_EMPRESA)".
QString createTableSql(const TableDef& table, bool temporary) {
    QStringList parts;
    for (const auto& c : table.columns) {
        QString col = c.name + QLatin1Char(' ') + c.type;
        // SQLite, unlike Oracle, lets nulls into the primary key of an ordinary table, so NOT NULL
        // has to be spelled out. A NUMBER key is also no alias of the rowid, which only INTEGER
        // PRIMARY KEY is: an insert must supply the id itself.
        if (table.primaryKey.contains(c.name))
            col += QStringLiteral(" NOT NULL");
        parts << col;
    }
    // A clause of its own, not a mark on the column, because a key may span several columns. The
    // staging table has no key and skips it.
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QLatin1Char(',')));
    // The three texts are passed in one arg call, so a percent sign and digit inside one of them
    // would not be taken for a placeholder.
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMP ") : QString(), dialect::sqliteName(table.name),
             parts.join(QStringLiteral(", ")));
}

// Returns all the index statements of a table as one text, each ended by a semicolon, or an empty
// text when the table has none. Names are numbered by position: HISTORICO_ABERTURA_CAMARA gets the
// suffixes _I1 and _I2, and reordering its list would swap those names in newly created files.
QString createIndexesSql(const TableDef& table, bool temporary) {
    QString sql;
    int n = 0;
    const QString sqlName = dialect::sqliteName(table.name);
    // SQLite takes the schema name on the index and not on the table after ON, so only the index
    // name carries "temp.".
    for (const auto& idx : table.indexes)
        sql += QStringLiteral("CREATE INDEX %1%2_I%3 ON %2 (%4);")
                   .arg(temporary ? QStringLiteral("temp.") : QString(), sqlName)
                   .arg(++n)
                   .arg(idx.join(QLatin1Char(',')));
    return sql;
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// type texts above are objects set up at program start; a call from another file's static
// initialiser could run before them.
const std::vector<TableDef>& serverTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

// Kept out of serverTables so that createSchema does not write it to the file. It has no primary
// key because a list has one row per value, all with the same CHAVE. The plain NUMBER of NUMERO
// has no declared precision and is reported as FmtBCD.
const TableDef& clausulaInTable() {
    static const TableDef table{
        QStringLiteral("ZERIM.CLAUSULA_IN"),
        {{QStringLiteral("CHAVE"), number(9)},
         {QStringLiteral("NUMERO"), QStringLiteral("NUMBER")},
         {QStringLiteral("DATA"), kDate},
         {QStringLiteral("CARACTER"), text(4000)}},
        {},
        // Lists are read by key, a value looked up in a key's list
        // (the index alone answers both), and cleared by key.
        {{QStringLiteral("CHAVE"), QStringLiteral("CARACTER"), QStringLiteral("NUMERO")}}};
    return table;
}

// Expects a database without these tables: a plain CREATE TABLE fails on a name that is already
// there. Everything runs in one transaction, so other connections see either no schema or the
// whole of it.
void createSchema(sqlite3* db) {
    Transaction tx(db);
    for (const auto& table : serverTables()) {
        exec(db, createTableSql(table, false));
        exec(db, createIndexesSql(table, false));
    }
    // Oracle queries that need no table select from DUAL; its single row makes them return exactly
    // one row.
    exec(db, QStringLiteral("CREATE TABLE DUAL (DUMMY VARCHAR2(1)); "
                            "INSERT INTO DUAL VALUES ('X');"));
    exec(db, QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                 .arg(kApplicationId)
                 .arg(kSchemaVersion));
    tx.commit();
}

void createSessionTables(sqlite3* db) {
    // The staging rows live only as long as the session; keeping them in memory spares
    // every staged value (one statement each, committed on its own) a journal on disk.
    exec(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
    exec(db, createTableSql(clausulaInTable(), true));
    exec(db, createIndexesSql(clausulaInTable(), true));
}

// Returns false for a file that is no SQLite database or carries another application id, and
// throws db::Error for other failures. SQLite reads the file lazily, so a lock or a damaged header
// can first show here and not at opening; the driver sets its busy timeout before this call for
// that reason.
bool isPlantDatabase(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &raw, nullptr);
    // Takes ownership at once, so the statement is released on each return and throw below.
    const StmtHandle stmt(raw);
    // One rc carries the outcome of both calls: a failed prepare skips the step and meets the same
    // checks as a failed step.
    if (rc == SQLITE_OK)
        rc = sqlite3_step(raw);
    // Only a file SQLite cannot read as a database is no plant database by its failure; a
    // lock, a read error or a full memory is what it is.
    if ((rc & 0xff) == SQLITE_NOTADB)
        return false;
    // The driver passes an ORA-00054 message on unchanged and wraps others with the file's path.
    if (rc != SQLITE_ROW)
        throw db::Error(errorMessage(db, rc));
    return sqlite3_column_int(raw, 0) == kApplicationId;
}

// Turns a declared type text back into a type, or returns nothing when it is not one of the known
// forms; the driver then uses the translator's type or infers one from the fetched values.
// NUMBER(4,2) gives precision 4 and scale 2, while INTEGER or a VARCHAR2 without a length gives
// nothing.
std::optional<dialect::ColumnType> parseDeclaredType(const QString& declared) {
    using dialect::ColumnType;
    // Precision and scale are optional, but a scale needs a precision before it. A negative scale
    // does not match.
    static const QRegularExpression number(
        QStringLiteral("^NUMBER\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression varchar(
        QStringLiteral("^(?:VARCHAR2|VARCHAR|CHAR|NVARCHAR2)\\s*\\(\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString d = declared.trimmed();
    if (auto m = number.match(d); m.hasMatch()) {
        ColumnType t{ColumnType::Kind::Number};
        // A group that took no part in the match is empty and converts to 0: NUMBER gives 0 and 0,
        // NUMBER(10) gives 10 and 0. The driver reads precision 0 as undeclared and reports
        // FmtBCD.
        t.precision = m.captured(1).toInt();
        t.scale = m.captured(2).toInt();
        return t;
    }
    if (auto m = varchar.match(d); m.hasMatch()) {
        ColumnType t{ColumnType::Kind::Text};
        // A length of 0 makes the driver measure the widest fetched value instead.
        t.length = m.captured(1).toInt();
        return t;
    }
    if (d.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        return ColumnType{ColumnType::Kind::Date};
    if (d.compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0)
        return ColumnType{ColumnType::Kind::Blob};
    return std::nullopt;
}

} // namespace plantdb
