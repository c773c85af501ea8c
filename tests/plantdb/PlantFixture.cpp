#include "PlantFixture.h"

#include "plantdb/PlantDbDriver.h"
#include "platform/db/Error.h"

#include <QDateTime>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace plantdb::test {

PlantFixture::PlantFixture() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.filePath(QStringLiteral("plant.db"));
    db_ = std::make_unique<PlantDatabase>(PlantDatabase::create(path_, kFixtureIterations));
    // A throw-away file needs no flush to disk after every row.
    db_->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db_->createUser(kUser, kUserPassword);
    db_->createRole(kRole, kRolePassword);
    db_->grantRole(kRole, kUser);
    db_->grantCompany(kUser, 1);
}

QString PlantFixture::uri() const {
    return plantDbUri(path_);
}

QString PlantFixture::serverName() const {
    if (qEnvironmentVariable("R10_TEST_DRIVER") != QLatin1String("oracle"))
        return uri();
    using ConnectString = std::uint32_t (*)(const char*, char*, std::uint32_t);
    const auto connectString =
        reinterpret_cast<ConnectString>(dlsym(RTLD_DEFAULT, "r10double_connectString"));
    if (!connectString)
        throw std::runtime_error("R10_TEST_DRIVER=oracle, but the ODPI-C in this process is not "
                                 "the test double (LD_LIBRARY_PATH)");
    const QByteArray file = path_.toUtf8();
    QByteArray out(static_cast<qsizetype>(connectString(file.constData(), nullptr, 0)), '\0');
    connectString(file.constData(), out.data(), static_cast<std::uint32_t>(out.size()));
    return QString::fromUtf8(out.constData());
}

std::unique_ptr<db::Connection> PlantFixture::connect(const QString& uriSuffix, bool setUp,
                                                      int company) {
    auto c = std::make_unique<db::Connection>();
    c->setDriver(std::make_shared<PlantDbDriver>());
    c->params().set(QStringLiteral("Database"), uri() + uriSuffix);
    c->params().set(QStringLiteral("User_Name"), kUser.toLower());
    c->params().set(QStringLiteral("Password"), kUserPassword);
    c->open();
    if (setUp) {
        exec(*c, QStringLiteral("SET ROLE ZERIM_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
        exec(*c, QStringLiteral("BEGIN ZERIM.SET_NLS_PARAMETERS; END;"));
        exec(*c, QStringLiteral("BEGIN ZERIM.PKG_ZERIM.SET_EMPRESA(:empresa); END;"),
             {{QStringLiteral("empresa"), db::Value::fromDouble(company)}});
    }
    return c;
}

namespace {
void setParams(db::Query& q, const std::vector<std::pair<QString, db::Value>>& params) {
    for (const auto& [name, value] : params)
        q.paramByName(name).setValue(value);
}
} // namespace

void exec(db::Connection& c, const QString& sql,
          const std::vector<std::pair<QString, db::Value>>& params) {
    db::Query q(&c);
    q.setSql(sql);
    setParams(q, params);
    q.execSql();
}

std::unique_ptr<db::Query> open(db::Connection& c, const QString& sql,
                                const std::vector<std::pair<QString, db::Value>>& params) {
    auto q = std::make_unique<db::Query>(&c);
    q->setSql(sql);
    setParams(*q, params);
    q->open();
    q->first();
    return q;
}

db::Value scalar(db::Connection& c, const QString& sql,
                 const std::vector<std::pair<QString, db::Value>>& params) {
    auto q = open(c, sql, params);
    if (q->isEmpty())
        throw std::runtime_error("no row");
    return q->field(0).value();
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void addSmallPlant(PlantDatabase& db) {
    using V = QVariant;
    const QDateTime day(QDate(2026, 12, 15), QTime(0, 0));
    db.insert(QStringLiteral("ZERIM_FIS.EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("FRIGORÍFICO TESTE LTDA")},
               {QStringLiteral("SIF"), QStringLiteral("2979")},
               {QStringLiteral("CIDADE"), QStringLiteral("BARRA DO GARÇAS")},
               {QStringLiteral("UF"), QStringLiteral("MT")}});
    db.insert(QStringLiteral("ZERIM_FIS.EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), 2},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("FRIGORÍFICO DOIS S/A")}});
    db.insert(QStringLiteral("ZERIM_PEC.PARAMETROS"),
              {{QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
               {QStringLiteral("DATA_EMISSAO_RELATORIO"), 1}});
    struct Dest {
        int id;
        const char* sigla;
        int ativo;
        int prioridade;
    };
    for (const Dest& d :
         {Dest{1, "HLT", 1, 1}, Dest{2, "UE", 1, 2}, Dest{3, "EUA", 0, 3}, Dest{4, "MI", 1, 9}})
        db.insert(QStringLiteral("ZERIM_PEC.DESTINO_ABATE"),
                  {{QStringLiteral("ID_DESTINO_ABATE"), d.id},
                   {QStringLiteral("SIGLA"), QString::fromLatin1(d.sigla)},
                   {QStringLiteral("DESCRICAO"), QString::fromLatin1(d.sigla)},
                   {QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"), 1},
                   {QStringLiteral("MINIMO_PH"), 5.5},
                   {QStringLiteral("LIMITE_PH"), 5.8},
                   {QStringLiteral("TIPO_DESTINO"), QStringLiteral("P")},
                   {QStringLiteral("ATIVO"), d.ativo},
                   {QStringLiteral("PRIORIDADE"), d.prioridade}});
    db.insert(QStringLiteral("ZERIM_VEN.ENTIDADE"),
              {{QStringLiteral("ID_ENTIDADE"), 10},
               {QStringLiteral("CODIGO_ENTIDADE"), 5010},
               {QStringLiteral("NOME"), QStringLiteral("JOÃO BATISTA FERREIRA")},
               {QStringLiteral("TIPO_ENTIDADE"), QStringLiteral("P")}});
    db.insert(QStringLiteral("ZERIM_PEC.PROPRIEDADE_RURAL"),
              {{QStringLiteral("ID_PROPRIEDADE_RURAL"), 20},
               {QStringLiteral("ID_ENTIDADE_PECUARISTA"), 10},
               {QStringLiteral("NOME"), QStringLiteral("FAZENDA SANTA RITA")}});
    db.insert(QStringLiteral("ZERIM_PEC.ORDEM_COMPRA_GADO"),
              {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), 30},
               {QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("ID_ENTIDADE_PECUARISTA"), 10},
               {QStringLiteral("ID_PROPRIEDADE_RURAL"), 20}});
    db.insert(QStringLiteral("ZERIM_PEC.LOTE_ABATE"),
              {{QStringLiteral("ID_LOTE_ABATE"), 40},
               {QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("SEQUENCIA"), 3},
               {QStringLiteral("DATA"), day},
               {QStringLiteral("ID_DESTINO_ABATE"), 2},
               {QStringLiteral("ID_ORDEM_COMPRA_GADO"), 30}});
    db.insert(QStringLiteral("ZERIM_PEC.LOTE_ABATE"), // a lot without a purchase order
              {{QStringLiteral("ID_LOTE_ABATE"), 41},
               {QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("SEQUENCIA"), 4},
               {QStringLiteral("DATA"), day}});
    for (int id : {100, 101})
        db.insert(QStringLiteral("ZERIM_PEC.REGISTRO_ABATE"),
                  {{QStringLiteral("ID_REGISTRO_ABATE"), id},
                   {QStringLiteral("ID_LOTE_ABATE"), 40},
                   {QStringLiteral("CODIGO_EMPRESA"), 1},
                   {QStringLiteral("SEQUENCIA_ABATE"), id - 99},
                   {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("EX")},
                   {QStringLiteral("PROCEDENCIA_PH"), V()}});
    // Record 100: side A conforms to HLT, UE, EUA (inactive) and MI; side B to UE and MI.
    for (const auto& [side, dest] : std::vector<std::pair<const char*, int>>{
             {"A", 1}, {"A", 2}, {"A", 3}, {"A", 4}, {"B", 2}, {"B", 3}, {"B", 4}})
        db.insert(QStringLiteral("ZERIM_PEC.CONFORMIDADE_DESTINO"),
                  {{QStringLiteral("ID_REGISTRO_ABATE"), 100},
                   {QStringLiteral("BANDA"), QString::fromLatin1(side)},
                   {QStringLiteral("ID_DESTINO_ABATE"), dest}});
    // Record 100's anomalies, in the order recorded: B 1 at 10:00, A 2 at 10:05, whole
    // carcass 6 at 10:10 (area 2), A 2 again at 10:15, and 7 at another control point.
    struct Anomaly {
        int id;
        const char* point;
        int area;
        const char* side;
        int code;
        int minute;
    };
    for (const Anomaly& a : {Anomaly{1, "PH", 1, "B", 1, 0}, Anomaly{2, "PH", 1, "A", 2, 5},
                             Anomaly{3, "PH", 2, nullptr, 6, 10}, Anomaly{4, "PH", 1, "A", 2, 15},
                             Anomaly{5, "TOALETE", 1, "A", 7, 1}})
        db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ANOMALIA"),
                  {{QStringLiteral("ID_HISTORICO_ANOMALIA"), a.id},
                   {QStringLiteral("ID_REGISTRO_ABATE"), 100},
                   {QStringLiteral("PONTO_CONTROLE"), QString::fromLatin1(a.point)},
                   {QStringLiteral("ID_AREA"), a.area},
                   {QStringLiteral("BANDA"), a.side ? V(QString::fromLatin1(a.side)) : V()},
                   {QStringLiteral("CODIGO_MOTIVO"), a.code},
                   {QStringLiteral("DATA_REGISTRO"),
                    QDateTime(QDate(2026, 12, 16), QTime(10, a.minute))}});
    for (const auto& [code, text] : std::vector<std::pair<int, const char*>>{
             {1, "HEMATOMA"}, {2, "PH ELEVADO"}, {6, "CONTAMINACAO FECAL"}})
        db.insert(QStringLiteral("ZERIM_PEC.MOTIVO_DESCLASSIFICACAO"),
                  {{QStringLiteral("CODIGO"), code},
                   {QStringLiteral("DESCRICAO"), QString::fromLatin1(text)}});
    db.insert(
        QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA"),
        {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 50},
         {QStringLiteral("ID_CAMARA"), 60},
         {QStringLiteral("ID_LINHA_PRODUCAO"), 70},
         {QStringLiteral("DATA_ABATE"), day},
         {QStringLiteral("DATA_FECHAMENTO_CAMARA"), QDateTime(QDate(2026, 12, 15), QTime(8, 10))},
         {QStringLiteral("DATA_ABERTURA_CAMARA"), QDateTime(QDate(2026, 12, 16), QTime(10, 40))},
         {QStringLiteral("MATURACAO"), 0}});
    db.insert(QStringLiteral("ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM"),
              {{QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA_ITEM"), 1},
               {QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), 50},
               {QStringLiteral("ID_REGISTRO_ABATE"), 100},
               {QStringLiteral("BANDA"), 1},
               {QStringLiteral("VALOR_PH"), 5.72},
               {QStringLiteral("ID_DESTINO_ABATE"), 2}});
}

} // namespace plantdb::test
