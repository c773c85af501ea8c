#include "plantdb/ServerFunctions.h"

#include "platform/db/Error.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <utility>

namespace plantdb {

namespace {

using dialect::ColumnType;

ColumnType numberType() {
    return ColumnType{ColumnType::Kind::Number};
}
ColumnType textType(int length) {
    ColumnType t{ColumnType::Kind::Text};
    t.length = length;
    return t;
}

std::vector<ServerFunctionInfo> buildFunctions() {
    return {
        {QStringLiteral("ZERIM.SET_NLS_PARAMETERS"), 0, 0, true, numberType()},
        {QStringLiteral("ZERIM.PKG_ZERIM.SET_EMPRESA"), 1, 1, true, numberType()},
        {QStringLiteral("ZERIM.PKG_ZERIM.GET_EMPRESA"), 0, 0, false, numberType()},
        {QStringLiteral("ZERIM.PERMISSAO_EMPRESA"), 1, 1, false, numberType()},
        {QStringLiteral("ZERIM.DIFERENCA_DATA_HORA"), 2, 2, false, numberType()},
        {QStringLiteral("ZERIM.HORAS"), 1, 1, false, numberType()},
        {QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO"), 1, 2, false,
         textType(4000)},
        {QStringLiteral("ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL"), 5, 5,
         false, textType(4000)},
        {QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"), 1, 1, false,
         textType(60)},
        {QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"), 1, 1, false,
         textType(60)},
    };
}

QString valueText(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        // The server has no empty strings.
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double v) {
    constexpr double kExact = 9007199254740992.0;
    if (v == std::trunc(v) && std::fabs(v) < kExact)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The server converts a text argument to a number where a NUMBER is expected.
double numberArg(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default: {
        bool ok = false;
        const double d = valueText(v).trimmed().toDouble(&ok);
        if (!ok)
            throw db::Error(QStringLiteral("ORA-01722: invalid number"));
        return d;
    }
    }
}

// A stored date ('YYYY-MM-DD HH:MM:SS', or a bare 'YYYY-MM-DD') as seconds on a plain
// calendar scale. Read by hand: the server's DATE has no time zone, and going through the
// local time zone costs a system call per value on a report that reads thousands.
qint64 dateArg(sqlite3_value* v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    auto digits = [&](int at, int count, int& out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (i >= n || t[i] < '0' || t[i] > '9')
                return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const bool dateOk = t && (n == 10 || n == 19) && digits(0, 4, y) && t[4] == '-' &&
                        digits(5, 2, mo) && t[7] == '-' && digits(8, 2, d);
    // The time part is read only from a text long enough to hold it.
    const bool timeOk =
        dateOk && (n == 10 || (t[10] == ' ' && digits(11, 2, h) && t[13] == ':' &&
                               digits(14, 2, mi) && t[16] == ':' && digits(17, 2, s)));
    const QDate date(dateOk ? y : 0, dateOk ? mo : 0, dateOk ? d : 0);
    if (!dateOk || !timeOk || !date.isValid() || h > 23 || mi > 59 || s > 59)
        throw db::Error(QStringLiteral("ORA-01861: literal does not match format string"));
    return date.toJulianDay() * 86400 + h * 3600 + mi * 60 + s;
}

// The side argument of the carcass functions: 'A', 'B', or both halves 'AB' (also when
// omitted or null).
QString sideArg(int argc, sqlite3_value** argv, int index, const QString& function) {
    if (argc <= index || isNull(argv[index]))
        return QStringLiteral("AB");
    const QString side = valueText(argv[index]).trimmed().toUpper();
    if (side == QLatin1String("A") || side == QLatin1String("B") || side == QLatin1String("AB"))
        return side;
    throw db::Error(QStringLiteral("ORA-20001: %1: banda inválida '%2' (use A, B ou AB)")
                        .arg(function, valueText(argv[index])));
}

QString table(const char* qualified) {
    return dialect::sqliteName(QString::fromLatin1(qualified));
}

} // namespace

const std::vector<ServerFunctionInfo>& serverFunctions() {
    static const std::vector<ServerFunctionInfo> functions = buildFunctions();
    return functions;
}

std::optional<ServerFunctionInfo> findServerFunction(const QString& qualifiedName) {
    for (const auto& f : serverFunctions())
        if (f.name.compare(qualifiedName, Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

ServerFunctions::ServerFunctions(sqlite3* db, PlantSession& session, AccessControl& access)
    : db_(db), session_(session), access_(access) {}

ServerFunctions::~ServerFunctions() = default;

void ServerFunctions::add(const QString& name, int nArg, Impl impl) {
    auto entry = std::make_unique<Entry>(Entry{this, impl});
    const QByteArray sqlName =
        (name.contains(QLatin1Char('.')) ? dialect::sqliteName(name) : name).toUtf8();
    check(db_, sqlite3_create_function_v2(db_, sqlName.constData(), nArg,
                                          SQLITE_UTF8 | SQLITE_DIRECTONLY, entry.get(),
                                          &ServerFunctions::dispatch, nullptr, nullptr, nullptr));
    entries_.push_back(std::move(entry));
}

void ServerFunctions::registerAll() {
    add(QStringLiteral("ZERIM.SET_NLS_PARAMETERS"), 0, &ServerFunctions::setNlsParameters);
    add(QStringLiteral("ZERIM.PKG_ZERIM.SET_EMPRESA"), 1, &ServerFunctions::setEmpresa);
    add(QStringLiteral("ZERIM.PKG_ZERIM.GET_EMPRESA"), 0, &ServerFunctions::getEmpresa);
    add(QStringLiteral("ZERIM.PERMISSAO_EMPRESA"), 1, &ServerFunctions::permissaoEmpresa);
    add(QStringLiteral("ZERIM.DIFERENCA_DATA_HORA"), 2, &ServerFunctions::diferencaDataHora);
    add(QStringLiteral("ZERIM.HORAS"), 1, &ServerFunctions::horas);
    add(QStringLiteral("ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO"), -1,
        &ServerFunctions::concatenaDestino);
    add(QStringLiteral("ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL"), -1,
        &ServerFunctions::concatenaAnomalias);
    add(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"), 1,
        &ServerFunctions::nomePecuaristaLote);
    add(QStringLiteral("ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"), 1,
        &ServerFunctions::propriedadeRuralLote);
    // Replaces the dialect's ORA_SYSDATE (the machine clock) with the session's server clock.
    add(QStringLiteral("ORA_SYSDATE"), 0, &ServerFunctions::sysdate);
}

void ServerFunctions::dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* entry = static_cast<Entry*>(sqlite3_user_data(ctx));
    try {
        (entry->self->*(entry->impl))(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

sqlite3_stmt* ServerFunctions::prepareStatement(const char* key, const QString& sql) {
    AccessControl::Internal internal(access_);
    return statements_.emplace(std::string(key), prepare(db_, sql)).first->second.get();
}

void ServerFunctions::beginStatement() {
    sqlite3_stmt* stmt =
        statement("data_version", [] { return QStringLiteral("PRAGMA data_version"); });
    AccessControl::Internal internal(access_);
    StmtReset reset(stmt);
    const bool read = sqlite3_step(stmt) == SQLITE_ROW;
    const std::optional<sqlite3_int64> version =
        read ? std::optional(sqlite3_column_int64(stmt, 0)) : std::nullopt;
    // A bound keeps a long session's memory in check; a report refills what it needs.
    if (!version || version != dataVersion_ || results_.size() > 500000) {
        results_.clear();
        activeDestinations_.reset();
        conformities_.clear();
    }
    dataVersion_ = version;
}

bool ServerFunctions::cachedResult(sqlite3_context* ctx, const QByteArray& key) const {
    const auto it = results_.constFind(key);
    if (it == results_.constEnd())
        return false;
    if (it->isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, it->constData(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
    return true;
}

void ServerFunctions::storeResult(sqlite3_context* ctx, const QByteArray& key,
                                  const QString& text) {
    if (dataVersion_)
        results_.insert(key, text.toUtf8());
    resultText(ctx, text);
}

// The arguments of a call as a cache key, the function's tag first.
static QByteArray callKey(char tag, int argc, sqlite3_value** argv) {
    QByteArray key;
    key.reserve(48);
    key += tag;
    for (int i = 0; i < argc; ++i) {
        key += '\x1f';
        key += char('0' + sqlite3_value_type(argv[i])); // SQLITE_INTEGER (1) to SQLITE_NULL (5)
        key += ':';
        key.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                   sqlite3_value_bytes(argv[i]));
    }
    return key;
}

// ZERIM.SET_NLS_PARAMETERS: the plant's session language settings: dates written
// DD/MM/YYYY, ',' as decimal and '.' as group separator.
void ServerFunctions::setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    session_.state.nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    session_.state.decimalChar = QLatin1Char(',');
    session_.state.groupChar = QLatin1Char('.');
    sqlite3_result_null(ctx);
}

// ZERIM.PKG_ZERIM.SET_EMPRESA(codigo): the session's company, kept in the package state
// for the rest of the session.
void ServerFunctions::setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        session_.company.reset();
    else
        session_.company = numberArg(argv[0]);
    sqlite3_result_null(ctx);
}

// ZERIM.PKG_ZERIM.GET_EMPRESA: the session's company; null until SET_EMPRESA ran.
void ServerFunctions::getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    if (session_.company)
        resultNumber(ctx, *session_.company);
    else
        sqlite3_result_null(ctx);
}

// ZERIM.PERMISSAO_EMPRESA(codigo): 1 when the session's user has been granted the company
// (ZERIM.USUARIO_EMPRESA), else 0.
void ServerFunctions::permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_stmt* stmt = statement("permissao", [&] {
        return QStringLiteral("SELECT 1 FROM %1 WHERE NOME_USUARIO = ?1 AND "
                              "CODIGO_EMPRESA = ?2")
            .arg(table("ZERIM.USUARIO_EMPRESA"));
    });
    AccessControl::Internal internal(access_);
    StmtReset reset(stmt);
    bindValue(stmt, 1, db::Value::fromString(session_.state.user));
    check(db_, sqlite3_bind_value(stmt, 2, argv[0]));
    const int rc = sqlite3_step(stmt);
    check(db_, rc);
    sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
}

// ZERIM.DIFERENCA_DATA_HORA(inicio, fim): the time elapsed between two date-times, in days
// and fractions of a day, whichever of the two comes first (a chamber's closing is
// recorded before its opening). Null when either is null.
void ServerFunctions::diferencaDataHora(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 seconds = dateArg(argv[1]) - dateArg(argv[0]);
    resultNumber(ctx, static_cast<double>(std::llabs(seconds)) / 86400.0);
}

// ZERIM.HORAS(dias): a span of days as hours and minutes packed in one number, hours in
// the whole part and minutes as the two decimals: 1.1041666 days (26 h 30 min) -> 26.30,
// so TO_CHAR(..., 'FM999900D00') prints "26,30". Minutes are rounded to the nearest.
void ServerFunctions::horas(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double days = numberArg(argv[0]);
    const long long minutes = std::llround(std::fabs(days) * 1440.0);
    const double packed =
        static_cast<double>(minutes / 60) + static_cast<double>(minutes % 60) / 100.0;
    resultNumber(ctx, days < 0 ? -packed : packed);
}

// ZERIM_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(id_registro_abate [, banda]): the codes of
// the active destinations the carcass conforms to (ZERIM_PEC.CONFORMIDADE_DESTINO), in
// priority order, separated by ", ". Side 'A' or 'B' asks for that half alone; 'AB' (the
// default) for the whole carcass: the destinations both halves conform to. Null when none.
void ServerFunctions::concatenaDestino(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    static const QString name = QStringLiteral("CONCATENA_DESTINO");
    if (argc < 1 || argc > 2)
        throw db::Error(QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments "
                                       "in call to '%1'")
                            .arg(name));
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString side = sideArg(argc, argv, 1, name);
    const QByteArray key = callKey('D', argc, argv);
    if (cachedResult(ctx, key))
        return;
    // The carcass's conformities are read once for all its sides and the few active
    // destinations kept in memory, so the grouping and the priority order need no
    // temporary tables per call.
    const std::vector<ActiveDestination>& active = activeDestinations();
    struct Conforming {
        std::size_t destination; // index into active
        std::vector<std::string> sides;
    };
    std::vector<Conforming> found;
    const std::string wanted = side.toStdString();
    const bool wholeCarcass = side == QLatin1String("AB");
    for (const Conformity& c : conformities(argv[0])) {
        if (!wholeCarcass && c.side != wanted)
            continue;
        const auto d = std::find_if(active.begin(), active.end(), [&c](const ActiveDestination& a) {
            return a.id == c.destination;
        });
        if (d == active.end())
            continue;
        const std::size_t index = std::size_t(d - active.begin());
        auto seen = std::find_if(found.begin(), found.end(),
                                 [index](const Conforming& f) { return f.destination == index; });
        if (seen == found.end())
            found.push_back({index, {c.side}});
        else if (std::find(seen->sides.begin(), seen->sides.end(), c.side) == seen->sides.end())
            seen->sides.push_back(c.side);
    }
    // active is in priority order already: listing by its index keeps that order.
    std::sort(found.begin(), found.end(), [](const Conforming& x, const Conforming& y) {
        return x.destination < y.destination;
    });
    QStringList codes;
    for (const Conforming& c : found)
        if (side != QLatin1String("AB") || c.sides.size() == 2) // both halves
            codes << active[c.destination].code;
    storeResult(ctx, key, codes.join(QStringLiteral(", ")));
}

const std::vector<ServerFunctions::ActiveDestination>& ServerFunctions::activeDestinations() {
    if (activeDestinations_)
        return *activeDestinations_;
    sqlite3_stmt* stmt = statement("destinos_ativos", [&] {
        return QStringLiteral("SELECT ID_DESTINO_ABATE, SIGLA FROM %1 WHERE ATIVO = 1 "
                              "ORDER BY PRIORIDADE, SIGLA, ID_DESTINO_ABATE")
            .arg(table("ZERIM_PEC.DESTINO_ABATE"));
    });
    AccessControl::Internal internal(access_);
    StmtReset reset(stmt);
    std::vector<ActiveDestination> list;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        list.push_back({sqlite3_column_int64(stmt, 0), columnText(stmt, 1)});
    check(db_, rc);
    // Kept while the data cannot have changed (see beginStatement).
    return activeDestinations_.emplace(std::move(list));
}

const std::vector<ServerFunctions::Conformity>&
ServerFunctions::conformities(sqlite3_value* carcass) {
    const QByteArray key = callKey('C', 1, &carcass);
    if (dataVersion_)
        if (const auto it = conformities_.constFind(key); it != conformities_.constEnd())
            return *it;
    sqlite3_stmt* stmt = statement("conformidades", [&] {
        return QStringLiteral("SELECT BANDA, ID_DESTINO_ABATE FROM %1 WHERE ID_REGISTRO_ABATE = ?1")
            .arg(table("ZERIM_PEC.CONFORMIDADE_DESTINO"));
    });
    std::vector<Conformity> list;
    {
        AccessControl::Internal internal(access_);
        StmtReset reset(stmt);
        check(db_, sqlite3_bind_value(stmt, 1, carcass));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* side = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            list.push_back(
                {std::string(side ? side : "", std::size_t(sqlite3_column_bytes(stmt, 0))),
                 sqlite3_column_int64(stmt, 1)});
        }
        check(db_, rc);
    }
    // Kept while the data cannot have changed (see beginStatement). A chamber's readings and
    // totals ask about the same few thousand carcasses: more are not kept, so a big day's
    // report does not hold every carcass of the day.
    if (!dataVersion_) {
        uncachedConformities_ = std::move(list);
        return uncachedConformities_;
    }
    if (conformities_.size() >= 4096)
        conformities_.clear();
    return *conformities_.insert(key, std::move(list));
}

// ZERIM_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(id_registro_abate,
// ponto_controle, id_area, com_descricao, banda): the disqualification reasons recorded
// for the carcass at one control point (ZERIM_PEC.HISTORICO_ANOMALIA), each code once, in
// the order first recorded, separated by ",". id_area 0 takes every area of the control
// point; com_descricao 1 writes "code-description" instead of the bare code. Side 'A' or
// 'B' takes that half's reasons plus those recorded for the whole carcass; 'AB' every
// reason. Null when there is none.
void ServerFunctions::concatenaAnomalias(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    static const QString name = QStringLiteral("CONCATENA_ANOMALIAS_PONTO_CTRL");
    if (argc != 5)
        throw db::Error(QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments "
                                       "in call to '%1'")
                            .arg(name));
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString point = valueText(argv[1]).trimmed().toUpper();
    const double area = isNull(argv[2]) ? 0 : numberArg(argv[2]);
    const bool withDescription = !isNull(argv[3]) && numberArg(argv[3]) == 1;
    const QString side = sideArg(argc, argv, 4, name);
    const QByteArray key = callKey('A', argc, argv);
    if (cachedResult(ctx, key))
        return;
    sqlite3_stmt* stmt = statement("anomalias", [&] {
        return QStringLiteral(
                   "SELECT A.CODIGO_MOTIVO, M.DESCRICAO FROM %1 A LEFT JOIN %2 M ON "
                   "M.CODIGO = A.CODIGO_MOTIVO WHERE A.ID_REGISTRO_ABATE = ?1 AND "
                   "A.PONTO_CONTROLE = ?2 AND (?3 = 0 OR A.ID_AREA = ?3) AND (?4 = 'AB' OR "
                   "A.BANDA IS NULL OR A.BANDA = ?4) GROUP BY A.CODIGO_MOTIVO, M.DESCRICAO "
                   "ORDER BY MIN(A.DATA_REGISTRO), MIN(A.ID_HISTORICO_ANOMALIA)")
            .arg(table("ZERIM_PEC.HISTORICO_ANOMALIA"), table("ZERIM_PEC.MOTIVO_DESCLASSIFICACAO"));
    });
    AccessControl::Internal internal(access_);
    StmtReset reset(stmt);
    check(db_, sqlite3_bind_value(stmt, 1, argv[0]));
    bindValue(stmt, 2, db::Value::fromString(point));
    bindValue(stmt, 3, db::Value::fromDouble(area));
    bindValue(stmt, 4, db::Value::fromString(side));
    QStringList items;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QString item = columnText(stmt, 0);
        if (withDescription && sqlite3_column_type(stmt, 1) != SQLITE_NULL)
            item += QLatin1Char('-') + columnText(stmt, 1);
        items << item;
    }
    check(db_, rc);
    storeResult(ctx, key, items.join(QLatin1Char(',')));
}

// The one text a package statement finds for the argument of a call, or null.
template <class MakeSql>
void ServerFunctions::singleText(sqlite3_context* ctx, sqlite3_value* arg, const char* key,
                                 MakeSql&& makeSql) {
    sqlite3_stmt* stmt = statement(key, std::forward<MakeSql>(makeSql));
    AccessControl::Internal internal(access_);
    StmtReset reset(stmt);
    check(db_, sqlite3_bind_value(stmt, 1, arg));
    const int rc = sqlite3_step(stmt);
    check(db_, rc);
    resultText(ctx, rc == SQLITE_ROW ? columnText(stmt, 0) : QString());
}

// ZERIM_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(id_lote_abate): the name of the cattle
// owner who sold the lot (through the lot's purchase order). Null when unknown.
void ServerFunctions::nomePecuaristaLote(sqlite3_context* ctx, int, sqlite3_value** argv) {
    singleText(ctx, argv[0], "pecuarista", [&] {
        return QStringLiteral("SELECT E.NOME FROM %1 L JOIN %2 O ON O.ID_ORDEM_COMPRA_GADO = "
                              "L.ID_ORDEM_COMPRA_GADO JOIN %3 E ON E.ID_ENTIDADE = "
                              "O.ID_ENTIDADE_PECUARISTA WHERE L.ID_LOTE_ABATE = ?1")
            .arg(table("ZERIM_PEC.LOTE_ABATE"), table("ZERIM_PEC.ORDEM_COMPRA_GADO"),
                 table("ZERIM_VEN.ENTIDADE"));
    });
}

// ZERIM_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(id_lote_abate): the name of the farm the
// lot came from (through the lot's purchase order). Null when unknown.
void ServerFunctions::propriedadeRuralLote(sqlite3_context* ctx, int, sqlite3_value** argv) {
    singleText(ctx, argv[0], "propriedade", [&] {
        return QStringLiteral("SELECT P.NOME FROM %1 L JOIN %2 O ON O.ID_ORDEM_COMPRA_GADO = "
                              "L.ID_ORDEM_COMPRA_GADO JOIN %3 P ON P.ID_PROPRIEDADE_RURAL = "
                              "O.ID_PROPRIEDADE_RURAL WHERE L.ID_LOTE_ABATE = ?1")
            .arg(table("ZERIM_PEC.LOTE_ABATE"), table("ZERIM_PEC.ORDEM_COMPRA_GADO"),
                 table("ZERIM_PEC.PROPRIEDADE_RURAL"));
    });
}

// SYSDATE: the server's date and time, on the session's clock.
void ServerFunctions::sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateTimeText(session_.clock.now()));
}

} // namespace plantdb
