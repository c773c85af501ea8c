// The demo plant's generator. Some 900 lines, most of them the plant's reference tables
// written out (destinations, reasons, classifications, lines, chambers) beside the day
// generator that draws from them; one plant reads best in one file.

#include "plantdb/DemoData.h"

#include "plantdb/Security.h"
#include "plantdb/Sqlite.h"
#include "plantdb/dialect/Translator.h"
#include "platform/db/Error.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace plantdb {

void DemoOptions::validate() const {
    if (days < 1 || days > 366)
        throw db::Error(QStringLiteral("Demo days must be between 1 and 366 (got %1)").arg(days));
    // 40,000 head is a day of 80,000 half carcasses, the biggest day the benchmarks look at.
    if (animalsPerDay < 8 || animalsPerDay > 40000)
        throw db::Error(QStringLiteral("Demo animals per day must be between 8 and 40000 (got %1)")
                            .arg(animalsPerDay));
    if (chambers < 2 || chambers > 60)
        throw db::Error(
            QStringLiteral("Demo chambers must be between 2 and 60 (got %1)").arg(chambers));
}

namespace {

// ---------------------------------------------------------------- helpers

class Rng {
public:
    explicit Rng(std::uint32_t seed) : g_(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(g_.bounded(static_cast<quint32>(n))); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double uniform() { return g_.generateDouble(); }
    bool chance(double p) { return uniform() < p; }
    double normal(double mean, double sd) {
        const double u1 = 1.0 - uniform();
        const double u2 = uniform();
        return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }
    qint64 digits(int n) { // an n-digit number without a leading zero
        qint64 v = between(1, 9);
        for (int i = 1; i < n; ++i)
            v = v * 10 + below(10);
        return v;
    }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }

private:
    QRandomGenerator g_;
};

db::Value intValue(qint64 v) {
    return db::Value::fromInt64(v);
}
db::Value doubleValue(double v) {
    return db::Value::fromDouble(v);
}
db::Value textValue(const QString& v) {
    return db::Value::fromString(v);
}
db::Value timeValue(const QDateTime& v) {
    return db::Value::fromDateTime(v);
}
db::Value nullValue() {
    return db::Value::null();
}
template <typename V> db::Value Opt(const std::optional<V>& v) {
    if (!v)
        return nullValue();
    if constexpr (std::is_floating_point_v<V>)
        return doubleValue(*v);
    else
        return intValue(*v);
}

double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

// One prepared INSERT per table, rebound for every row.
class Inserter {
public:
    Inserter(sqlite3* db, const char* table, const QStringList& columns) : db_(db) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        stmt_ = prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(dialect::sqliteName(QString::fromLatin1(table)),
                                     columns.join(u','), marks.join(u',')));
    }
    void row(std::initializer_list<db::Value> values) {
        StmtReset reset(stmt_.get());
        int i = 0;
        for (const auto& v : values)
            bindValue(stmt_.get(), ++i, v);
        stepToEnd(db_, stmt_.get());
    }

private:
    sqlite3* db_;
    StmtHandle stmt_;
};

QStringList cols(const char* list) {
    return QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- reference data

struct Destination {
    int id;
    const char* sigla;
    const char* descricao;
    std::optional<int> classificacao;
    std::optional<double> minimo, limite, minimoMaturado, limiteMaturado;
    const char* tipo;
    int ativo;
    int prioridade;
    bool exportacao; // has pH requirements: the domestic market takes any carcass
};

const std::vector<Destination>& destinations() {
    static const std::vector<Destination> d = {
        {1, "HLT", "COTA HILTON - UNIÃO EUROPEIA", 1, 5.50, 5.80, 5.50, 6.00, "P", 1, 1, true},
        {2, "UE", "UNIÃO EUROPEIA - LISTA TRACES", 1, 5.40, 5.90, 5.40, 6.10, "P", 1, 2, true},
        {3, "CHL", "CHILE", 2, 5.50, 5.95, std::nullopt, std::nullopt, "P", 1, 3, true},
        {4, "CHN", "CHINA", 2, std::nullopt, 6.00, std::nullopt, 6.20, "P", 1, 4, true},
        {5, "RUS", "RÚSSIA", 3, 5.40, std::nullopt, 5.40, std::nullopt, "P", 1, 5, true},
        {6, "HALAL", "ORIENTE MÉDIO - ABATE HALAL", 3, std::nullopt, 6.30, std::nullopt, 6.40, "P",
         1, 6, true},
        {7, "LG", "LISTA GERAL - DEMAIS MERCADOS", std::nullopt, std::nullopt, 6.40, std::nullopt,
         6.50, "P", 1, 7, true},
        {8, "MI", "MERCADO INTERNO", 4, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "P",
         1, 8, false},
        {9, "EUA", "ESTADOS UNIDOS (HABILITAÇÃO SUSPENSA)", 2, 5.50, 5.90, 5.50, 6.00, "P", 0, 9,
         true},
        {10, "GRX", "GRAXARIA", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, "G", 1, 99, false},
    };
    return d;
}

const Destination& destinationById(int id) {
    return destinations()[static_cast<size_t>(id - 1)];
}
constexpr int kMercadoInterno = 8;

struct Reason {
    int codigo;
    const char* descricao;
    int ativo;
};
const std::vector<Reason>& reasons() {
    static const std::vector<Reason> r = {
        {1, "HEMATOMA / CONTUSÃO", 1},
        {2, "PH ELEVADO (ACIMA DE 6,0)", 1},
        {3, "GORDURA DE COBERTURA INSUFICIENTE", 1},
        {4, "ABSCESSO", 1},
        {5, "FRATURA", 1},
        {6, "CONTAMINAÇÃO FECAL", 1},
        {7, "CONTAMINAÇÃO POR CONTEÚDO RUMINAL", 1},
        {8, "LESÃO DE VACINA", 1},
        {9, "CARNE DFD (ESCURA, FIRME E SECA)", 1},
        {10, "IDADE ACIMA DO PERMITIDO (DENTIÇÃO)", 1},
        {11, "FALHA NA INSENSIBILIZAÇÃO", 1},
        {12, "TEMPERATURA DA CARCAÇA ACIMA DE 7 °C", 1},
        {13, "PESO FORA DO PADRÃO DA HABILITAÇÃO", 0},
    };
    return r;
}

struct Typification {
    int id;
    const char* sigla;
    const char* descricao;
    int graxaria;
    const char* motivo;
};
const std::vector<Typification>& typifications() {
    static const std::vector<Typification> t = {
        {1, "MI", "MACHO INTEIRO", 0, nullptr},
        {2, "MC", "MACHO CASTRADO", 0, nullptr},
        {3, "FE", "FÊMEA", 0, nullptr},
        {4, "NO", "NOVILHA", 0, nullptr},
        {5, "GRX", "CONDENADO - GRAXARIA", 1, "CONDENAÇÃO TOTAL PELO SIF - DESTINO GRAXARIA"},
    };
    return t;
}

const std::vector<QString>& firstNames() {
    static const std::vector<QString> v = {
        QStringLiteral("JOSÉ"),      QStringLiteral("JOÃO"),      QStringLiteral("ANTÔNIO"),
        QStringLiteral("FRANCISCO"), QStringLiteral("CARLOS"),    QStringLiteral("PAULO"),
        QStringLiteral("PEDRO"),     QStringLiteral("LUIZ"),      QStringLiteral("MARCOS"),
        QStringLiteral("RAFAEL"),    QStringLiteral("DANIEL"),    QStringLiteral("MARCELO"),
        QStringLiteral("EDUARDO"),   QStringLiteral("RODRIGO"),   QStringLiteral("MANOEL"),
        QStringLiteral("SEBASTIÃO"), QStringLiteral("MARIA"),     QStringLiteral("ANA"),
        QStringLiteral("FRANCISCA"), QStringLiteral("ADRIANA"),   QStringLiteral("JULIANA"),
        QStringLiteral("MÁRCIA"),    QStringLiteral("FERNANDA"),  QStringLiteral("PATRÍCIA"),
        QStringLiteral("VALDIR"),    QStringLiteral("GERALDO"),   QStringLiteral("ODAIR"),
        QStringLiteral("CLEBER"),    QStringLiteral("ROSÂNGELA"), QStringLiteral("LEONOR"),
    };
    return v;
}

const std::vector<QString>& surnames() {
    static const std::vector<QString> v = {
        QStringLiteral("SILVA"),      QStringLiteral("SANTOS"),    QStringLiteral("OLIVEIRA"),
        QStringLiteral("SOUZA"),      QStringLiteral("RODRIGUES"), QStringLiteral("FERREIRA"),
        QStringLiteral("ALVES"),      QStringLiteral("PEREIRA"),   QStringLiteral("LIMA"),
        QStringLiteral("GOMES"),      QStringLiteral("COSTA"),     QStringLiteral("RIBEIRO"),
        QStringLiteral("MARTINS"),    QStringLiteral("CARVALHO"),  QStringLiteral("ALMEIDA"),
        QStringLiteral("LOPES"),      QStringLiteral("SOARES"),    QStringLiteral("FERNANDES"),
        QStringLiteral("VIEIRA"),     QStringLiteral("BARBOSA"),   QStringLiteral("ROCHA"),
        QStringLiteral("NASCIMENTO"), QStringLiteral("ANDRADE"),   QStringLiteral("MOREIRA"),
        QStringLiteral("MACHADO"),    QStringLiteral("MENDES"),    QStringLiteral("FREITAS"),
        QStringLiteral("CARDOSO"),    QStringLiteral("GONÇALVES"), QStringLiteral("ARRUDA"),
        QStringLiteral("GUIMARÃES"),  QStringLiteral("QUEIROZ"),   QStringLiteral("CAMPOS"),
        QStringLiteral("BORGES"),     QStringLiteral("MAGALHÃES"), QStringLiteral("PRADO"),
    };
    return v;
}

const std::vector<QString>& agroCompanies() {
    static const std::vector<QString> v = {
        QStringLiteral("AGROPECUÁRIA SANTA FÉ LTDA"),
        QStringLiteral("AGROPECUÁRIA TRÊS MARIAS S/A"),
        QStringLiteral("PECUÁRIA BOA VISTA LTDA"),
        QStringLiteral("AGROPASTORIL RIO DAS MORTES LTDA"),
        QStringLiteral("CONDOMÍNIO RURAL FAMÍLIA PRADO"),
        QStringLiteral("AGROPECUÁRIA VALE DO XINGU LTDA"),
        QStringLiteral("NELORE DO CERRADO AGROPECUÁRIA LTDA"),
        QStringLiteral("AGROPECUÁRIA PANTANAL SUL LTDA"),
    };
    return v;
}

const std::vector<QString>& farmNames() {
    static const std::vector<QString> v = {
        QStringLiteral("SANTA RITA"),    QStringLiteral("BOA ESPERANÇA"),
        QStringLiteral("SÃO JOSÉ"),      QStringLiteral("SANTA FÉ"),
        QStringLiteral("TRÊS IRMÃOS"),   QStringLiteral("RIO BONITO"),
        QStringLiteral("BELA VISTA"),    QStringLiteral("SÃO FRANCISCO"),
        QStringLiteral("ÁGUA LIMPA"),    QStringLiteral("PONTAL DO ARAGUAIA"),
        QStringLiteral("SANTA LUZIA"),   QStringLiteral("NOVA ALIANÇA"),
        QStringLiteral("BURITI"),        QStringLiteral("VEREDA GRANDE"),
        QStringLiteral("CACHOEIRINHA"),  QStringLiteral("SÃO BENTO"),
        QStringLiteral("CAPÃO ALTO"),    QStringLiteral("RETIRO DAS PEDRAS"),
        QStringLiteral("SANTO ANTÔNIO"), QStringLiteral("ESTRELA DO SUL"),
        QStringLiteral("MORRO AZUL"),    QStringLiteral("PIRAPUTANGA"),
        QStringLiteral("CORIXO GRANDE"), QStringLiteral("SERRA DOURADA"),
    };
    return v;
}

struct Place {
    QString city;
    QString uf;
};
const std::vector<Place>& places() {
    static const std::vector<Place> v = {
        {QStringLiteral("BARRA DO GARÇAS"), QStringLiteral("MT")},
        {QStringLiteral("NOVA XAVANTINA"), QStringLiteral("MT")},
        {QStringLiteral("ÁGUA BOA"), QStringLiteral("MT")},
        {QStringLiteral("CANARANA"), QStringLiteral("MT")},
        {QStringLiteral("CÁCERES"), QStringLiteral("MT")},
        {QStringLiteral("GENERAL CARNEIRO"), QStringLiteral("MT")},
        {QStringLiteral("ARAGARÇAS"), QStringLiteral("GO")},
        {QStringLiteral("MINEIROS"), QStringLiteral("GO")},
        {QStringLiteral("JATAÍ"), QStringLiteral("GO")},
        {QStringLiteral("RIO VERDE"), QStringLiteral("GO")},
        {QStringLiteral("AQUIDAUANA"), QStringLiteral("MS")},
        {QStringLiteral("CORUMBÁ"), QStringLiteral("MS")},
        {QStringLiteral("RIBAS DO RIO PARDO"), QStringLiteral("MS")},
        {QStringLiteral("TRÊS LAGOAS"), QStringLiteral("MS")},
        {QStringLiteral("ARAGUAÍNA"), QStringLiteral("TO")},
        {QStringLiteral("GURUPI"), QStringLiteral("TO")},
    };
    return v;
}

struct CompanySpec {
    int code;
    const char* razao;
    const char* fantasia;
    const char* cnpj;
    const char* sif;
    const char* cidade;
    const char* uf;
    QRgb primary, secondary;
    bool logo;
    bool parameters; // one company has no parameters row
    int bandaFlag;   // UTILIZA_DESCLASSIFICACAO_BANDA
    int emissao;     // DATA_EMISSAO_RELATORIO
    bool granted;    // visible to the demo user
    int animalsDivisor;
    int chambers; // 0: the options' number
};

const std::array<CompanySpec, 4>& companies() {
    static const std::array<CompanySpec, 4> c = {{
        {1, "FRIGORÍFICO VALE DO ARAGUAIA LTDA", "FRIGOARAGUAIA", "04.318.552/0001-07", "2979",
         "BARRA DO GARÇAS", "MT", qRgb(128, 20, 24), qRgb(214, 168, 62), true, true, 1, 1, true, 1,
         0},
        {2, "FRIGORÍFICO BOI PANTANEIRO S/A", "BOI PANTANEIRO", "11.720.934/0001-52", "4238",
         "CAMPO GRANDE", "MS", qRgb(24, 70, 40), qRgb(240, 240, 232), true, true, 0, 0, true, 2, 5},
        {3, "FRIGORÍFICO SERRA AZUL LTDA", "SERRA AZUL", "22.615.087/0001-90", "1811", "MINEIROS",
         "GO", qRgb(20, 48, 110), qRgb(180, 200, 230), false, false, 0, 1, true, 4, 3},
        {4, "FRIGORÍFICO RIO VERMELHO LTDA - FILIAL ARAGUAÍNA", "RIO VERMELHO",
         "09.441.276/0002-31", "3337", "ARAGUAÍNA", "TO", qRgb(150, 60, 20), qRgb(250, 220, 180),
         true, true, 0, 1, false, 4, 3},
    }};
    return c;
}

// A company emblem drawn as vector shapes (a shield with a stylised steer's head and the
// company's colours), saved as a Windows bitmap file, as the host system stores logos.
QByteArray companyLogo(const CompanySpec& c) {
    QImage image(240, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = QColor::fromRgb(c.primary);
        const QColor secondary = QColor::fromRgb(c.secondary);
        QLinearGradient band(0, 0, 240, 0);
        band.setColorAt(0, primary);
        band.setColorAt(1, primary.lighter(150));
        p.fillRect(QRect(84, 30, 150, 36), band);
        p.fillRect(QRect(84, 70, 150, 6), secondary);

        QPainterPath shield;
        shield.moveTo(12, 8);
        shield.lineTo(78, 8);
        shield.lineTo(78, 52);
        shield.quadTo(78, 80, 45, 90);
        shield.quadTo(12, 80, 12, 52);
        shield.closeSubpath();
        p.fillPath(shield, primary);
        p.setPen(QPen(secondary, 3));
        p.drawPath(shield);

        QPainterPath head;
        head.moveTo(20, 26); // left horn
        head.quadTo(26, 36, 36, 34);
        head.lineTo(54, 34);
        head.quadTo(64, 36, 70, 26); // right horn
        head.quadTo(68, 42, 58, 42);
        head.lineTo(54, 66);
        head.quadTo(45, 78, 36, 66);
        head.lineTo(32, 42);
        head.quadTo(22, 42, 20, 26);
        head.closeSubpath();
        p.fillPath(head, secondary);
        p.setBrush(primary);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(39, 48), 2.5, 2.5);
        p.drawEllipse(QPointF(51, 48), 2.5, 2.5);
        // Stripes stand for the plant's name, so the logo needs no font.
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(96 + i * 33, 42, 26, 12), 3, 3);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw db::Error(QStringLiteral("Cannot encode the logo"));
    return bytes;
}

QString personName(Rng& rng) {
    // One draw per statement: the order of operands of + is not fixed by the language.
    QString name = rng.pick(firstNames());
    name += QLatin1Char(' ') + rng.pick(surnames());
    name += QLatin1Char(' ') + rng.pick(surnames());
    return name;
}

QString cpf(Rng& rng) {
    return QStringLiteral("%1.%2.%3-%4")
        .arg(rng.between(100, 999))
        .arg(rng.between(100, 999))
        .arg(rng.between(100, 999))
        .arg(rng.between(10, 99));
}

// ---------------------------------------------------------------- the generator

struct Owner {
    int entity;
    std::vector<int> farms;
};

struct Chamber {
    int id;
    int index; // among the company's active chilling chambers; -1 otherwise
};

class Generator {
public:
    Generator(sqlite3* db, const DemoOptions& options)
        : db_(db), options_(options), rng_(options.seed),
          empresa_(db, "ZERIM_FIS.EMPRESA",
                   cols("CODIGO_EMPRESA,RAZAO_SOCIAL,NOME_FANTASIA,CNPJ,SIF,CIDADE,UF,LOGOTIPO")),
          parametros_(db, "ZERIM_PEC.PARAMETROS",
                      cols("CODIGO_EMPRESA,UTILIZA_DESCLASSIFICACAO_BANDA,OBSERVACAO_CHECAGEM_PH,"
                           "DATA_EMISSAO_RELATORIO")),
          linha_(db, "ZERIM_PCP.LINHA_PRODUCAO",
                 cols("ID_LINHA_PRODUCAO,CODIGO_EMPRESA,DESCRICAO,SIF,LOCAL_PRODUCAO,ATIVA,"
                      "TIPO_PROCESSO")),
          camara_(db, "ZERIM_MAT.CAMARA",
                  cols("ID_CAMARA,CODIGO_CAMARA,NUMERO_CAMARA,DESCRICAO,ATIVO,TIPO_CAMARA,"
                       "CAPACIDADE_CARCACAS")),
          almoxarifado_(db, "ZERIM_MAT.ALMOXARIFADO",
                        cols("CODIGO_ALMOXARIFADO,CODIGO_EMPRESA,DESCRICAO")),
          endereco_(db, "ZERIM_MAT.ENDERECO_ALMOXARIFADO",
                    cols("ID_ENDERECO_ALMOXARIFADO,CODIGO_ALMOXARIFADO,ID_CAMARA,DESCRICAO")),
          entidade_(db, "ZERIM_VEN.ENTIDADE",
                    cols("ID_ENTIDADE,CODIGO_ENTIDADE,NOME,TIPO_ENTIDADE,CPF_CNPJ,CIDADE,UF")),
          propriedade_(db, "ZERIM_PEC.PROPRIEDADE_RURAL",
                       cols("ID_PROPRIEDADE_RURAL,ID_ENTIDADE_PECUARISTA,NOME,MUNICIPIO,UF,"
                            "INSCRICAO_ESTADUAL")),
          ordem_(db, "ZERIM_PEC.ORDEM_COMPRA_GADO",
                 cols("ID_ORDEM_COMPRA_GADO,CODIGO_EMPRESA,NUMERO_ORDEM,DATA_COMPRA,"
                      "ID_ENTIDADE_PECUARISTA,ID_PROPRIEDADE_RURAL,QUANTIDADE_CABECAS")),
          lote_(db, "ZERIM_PEC.LOTE_ABATE",
                cols("ID_LOTE_ABATE,CODIGO_EMPRESA,SEQUENCIA,DATA,ID_DESTINO_ABATE,"
                     "ID_ORDEM_COMPRA_GADO,QUANTIDADE_CABECAS")),
          dia_(db, "ZERIM_PEC.DIA", cols("ID_DIA,NUMERO_DIA,DATA_EMISSAO")),
          registro_(db, "ZERIM_PEC.REGISTRO_ABATE",
                    cols("ID_REGISTRO_ABATE,ID_LOTE_ABATE,CODIGO_EMPRESA,DATA_ABATE,"
                         "SEQUENCIA_ABATE,ID_DIA,NUMERO_BRINCO,RESULTADO_CLASSIFICACAO,"
                         "PROCEDENCIA_PH,PROCEDENCIA_PH_B,ID_TIPIFICACAO,PESO_BANDA_A,"
                         "PESO_BANDA_B")),
          abertura_(db, "ZERIM_PEC.HISTORICO_ABERTURA_CAMARA",
                    cols("ID_HISTORICO_ABERTURA_CAMARA,ID_CAMARA,ID_LINHA_PRODUCAO,DATA_ABATE,"
                         "DATA_ABERTURA_CAMARA,DATA_FECHAMENTO_CAMARA,DATA_INICIO_COLETA,"
                         "DATA_FIM_COLETA,MATURACAO,ID_ENTIDADE_FUNCIONARIO")),
          item_(db, "ZERIM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
                cols("ID_HISTORICO_ABERTURA_CAMARA_ITEM,ID_HISTORICO_ABERTURA_CAMARA,"
                     "ID_REGISTRO_ABATE,BANDA,VALOR_PH,RESULTADO_CLASSIFICACAO,ID_DESTINO_ABATE,"
                     "DATA_LEITURA")),
          anomalia_(db, "ZERIM_PEC.HISTORICO_ANOMALIA",
                    cols("ID_HISTORICO_ANOMALIA,ID_REGISTRO_ABATE,PONTO_CONTROLE,ID_AREA,BANDA,"
                         "CODIGO_MOTIVO,DATA_REGISTRO,ID_ENTIDADE_FUNCIONARIO")),
          conformidade_(db, "ZERIM_PEC.CONFORMIDADE_DESTINO",
                        cols("ID_REGISTRO_ABATE,BANDA,ID_DESTINO_ABATE")) {}

    DemoSummary run(const QString& grantUser) {
        const QDate last = options_.lastDay.isValid() ? options_.lastDay : QDate::currentDate();
        std::vector<QDate> days{last};
        for (QDate d = last.addDays(-1); static_cast<int>(days.size()) < options_.days;
             d = d.addDays(-1))
            if (d.dayOfWeek() != Qt::Sunday)
                days.insert(days.begin(), d);
        summary_.firstDay = days.front();
        summary_.lastDay = days.back();

        referenceData();
        people();
        for (const auto& company : companies()) {
            plant(company);
            ++summary_.companies;
            if (company.granted && !grantUser.isEmpty())
                grantCompany(db_, grantUser, company.code);
        }
        for (const auto& company : companies())
            for (size_t d = 0; d < days.size(); ++d)
                slaughterDay(company, days[d], int(d));
        return summary_;
    }

private:
    void referenceData() {
        Inserter destino(db_, "ZERIM_PEC.DESTINO_ABATE",
                         cols("ID_DESTINO_ABATE,SIGLA,DESCRICAO,CLASSIFICACAO_RASTREABILIDADE,"
                              "MINIMO_PH,LIMITE_PH,MINIMO_PH_MATURADO,LIMITE_PH_MATURADO,"
                              "TIPO_DESTINO,ATIVO,PRIORIDADE"));
        for (const auto& d : destinations())
            destino.row({intValue(d.id), textValue(QString::fromUtf8(d.sigla)),
                         textValue(QString::fromUtf8(d.descricao)), Opt(d.classificacao),
                         Opt(d.minimo), Opt(d.limite), Opt(d.minimoMaturado), Opt(d.limiteMaturado),
                         textValue(QString::fromLatin1(d.tipo)), intValue(d.ativo),
                         intValue(d.prioridade)});
        Inserter motivo(db_, "ZERIM_PEC.MOTIVO_DESCLASSIFICACAO", cols("CODIGO,DESCRICAO,ATIVO"));
        for (const auto& r : reasons())
            motivo.row(
                {intValue(r.codigo), textValue(QString::fromUtf8(r.descricao)), intValue(r.ativo)});
        Inserter tipificacao(db_, "ZERIM_PEC.TIPIFICACAO_GADO",
                             cols("ID_TIPIFICACAO_GADO,SIGLA,DESCRICAO,GRAXARIA,"
                                  "MOTIVO_DESCLASSIFICACAO"));
        for (const auto& t : typifications())
            tipificacao.row({intValue(t.id), textValue(QString::fromLatin1(t.sigla)),
                             textValue(QString::fromUtf8(t.descricao)), intValue(t.graxaria),
                             t.motivo ? textValue(QString::fromUtf8(t.motivo)) : nullValue()});
    }

    void people() {
        for (int i = 0; i < 14; ++i) {
            const int id = ++entityId_;
            const auto& place = rng_.pick(places());
            entidade_.row({intValue(id), intValue(1000 + id), textValue(personName(rng_)),
                           textValue(QStringLiteral("F")), textValue(cpf(rng_)),
                           textValue(place.city), textValue(place.uf)});
            employees_.push_back(id);
        }
        const int ownerCount = 34;
        for (int i = 0; i < ownerCount; ++i) {
            const int id = ++entityId_;
            const bool company = i % 5 == 0;
            const QString name =
                company ? agroCompanies()[static_cast<size_t>(i / 5) % agroCompanies().size()]
                        : personName(rng_);
            const auto& place = rng_.pick(places());
            entidade_.row({intValue(id), intValue(50000 + id), textValue(name),
                           textValue(QStringLiteral("P")),
                           textValue(company ? QStringLiteral("%1.%2.%3/0001-%4")
                                                   .arg(rng_.between(10, 99))
                                                   .arg(rng_.between(100, 999))
                                                   .arg(rng_.between(100, 999))
                                                   .arg(rng_.between(10, 99))
                                             : cpf(rng_)),
                           textValue(place.city), textValue(place.uf)});
            Owner owner{id, {}};
            const int farms = rng_.chance(0.3) ? 2 : 1;
            for (int f = 0; f < farms; ++f) {
                const int farmId = ++farmId_;
                const auto& farmPlace = rng_.pick(places());
                propriedade_.row({intValue(farmId), intValue(id),
                                  textValue(QStringLiteral("FAZENDA ") + rng_.pick(farmNames())),
                                  textValue(farmPlace.city), textValue(farmPlace.uf),
                                  textValue(QString::number(rng_.digits(9)))});
                owner.farms.push_back(farmId);
            }
            owners_.push_back(owner);
        }
    }

    void plant(const CompanySpec& c) {
        empresa_.row({intValue(c.code), textValue(QString::fromUtf8(c.razao)),
                      textValue(QString::fromUtf8(c.fantasia)),
                      textValue(QString::fromLatin1(c.cnpj)), textValue(QString::fromLatin1(c.sif)),
                      textValue(QString::fromUtf8(c.cidade)), textValue(QString::fromLatin1(c.uf)),
                      c.logo ? db::Value::fromBytes(companyLogo(c)) : nullValue()});
        if (c.parameters)
            parametros_.row(
                {intValue(c.code), intValue(c.bandaFlag),
                 textValue(QStringLiteral("Leitura de pH após no mínimo 24 h de resfriamento, com "
                                          "pHmetro calibrado no início de cada turno.")),
                 intValue(c.emissao)});

        // Lines: the slaughter line in use, a retired one and one of another process.
        const QString sif = QString::fromLatin1(c.sif);
        const QString city =
            QString::fromUtf8(c.cidade) + QStringLiteral(" - ") + QString::fromLatin1(c.uf);
        const int main = ++lineId_;
        // The lookup lists every granted company's lines by description alone, so the
        // slaughter lines of different companies carry the company's name to tell them apart.
        const QString abate = QStringLiteral("ABATE DE BOVINOS - ") + QString::fromUtf8(c.fantasia);
        switch (c.code) {
        case 1: // its own SIF and place
            linha_.row({intValue(main), intValue(c.code),
                        textValue(QStringLiteral("ABATE DE BOVINOS - LINHA 1")), textValue(sif),
                        textValue(city), intValue(1), textValue(QStringLiteral("M"))});
            break;
        case 3: // a place but no SIF of its own
            linha_.row({intValue(main), intValue(c.code), textValue(abate), nullValue(),
                        textValue(QStringLiteral("UNIDADE MINEIROS")), intValue(1),
                        textValue(QStringLiteral("M"))});
            break;
        default: // neither: the company's SIF, city and state stand in
            linha_.row({intValue(main), intValue(c.code), textValue(abate), nullValue(),
                        nullValue(), intValue(1), textValue(QStringLiteral("M"))});
            break;
        }
        mainLine_[c.code] = main;
        if (c.code == 1)
            linha_.row({intValue(++lineId_), intValue(c.code),
                        textValue(QStringLiteral("ABATE DE BOVINOS - LINHA 2 (DESATIVADA)")),
                        textValue(sif), textValue(city), intValue(0),
                        textValue(QStringLiteral("M"))});
        linha_.row({intValue(++lineId_), intValue(c.code),
                    textValue(QStringLiteral("DESOSSA E EMBALAGEM")), textValue(sif),
                    textValue(city), intValue(1), textValue(QStringLiteral("D"))});
        if (c.code == 2)
            linha_.row({intValue(++lineId_), intValue(c.code),
                        textValue(QStringLiteral("TRIPARIA")), nullValue(), nullValue(),
                        intValue(1), textValue(QStringLiteral("T"))});

        // Chambers: the active chilling chambers, one retired, one frozen store.
        const int warehouse = c.code * 10 + 1;
        almoxarifado_.row(
            {intValue(warehouse), intValue(c.code), textValue(QStringLiteral("CÂMARAS FRIAS"))});
        const int active = c.chambers > 0 ? c.chambers : options_.chambers;
        auto& list = chambers_[c.code];
        auto addChamber = [&](int number, const QString& description, int ativo, const char* type,
                              int index) {
            const int id = ++chamberId_;
            camara_.row({intValue(id), intValue(c.code * 100 + number), intValue(number),
                         textValue(description), intValue(ativo),
                         textValue(QString::fromLatin1(type)),
                         intValue(rng_.between(18, 40) * 10)});
            endereco_.row(
                {intValue(++addressId_), intValue(warehouse), intValue(id),
                 textValue(QStringLiteral("RUA %1").arg(number, 2, 10, QLatin1Char('0')))});
            list.push_back({id, index});
        };
        for (int n = 1; n <= active; ++n)
            addChamber(n, QStringLiteral("RESFRIAMENTO %1").arg(n, 2, 10, QLatin1Char('0')), 1, "C",
                       n - 1);
        addChamber(
            active + 1,
            QStringLiteral("RESFRIAMENTO %1 (DESATIVADA)").arg(active + 1, 2, 10, QLatin1Char('0')),
            0, "C", -1);
        addChamber(active + 2, QStringLiteral("ESTOCAGEM DE CONGELADOS"), 1, "E", -1);
    }

    struct Opening {
        int id;
        bool matured;
        QDateTime start, end; // pH collection
    };

    Opening openChamber(const CompanySpec& c, const Chamber& chamber, QDate day, int dayIndex,
                        int order) {
        const int id = ++openingId_;
        const QDateTime closed =
            QDateTime(day, QTime(6, 0)).addSecs(60LL * (order * 37 + rng_.between(0, 25)));
        const QDateTime opened = closed.addSecs(60LL * (24 * 60 + rng_.between(0, 300)));
        const QDateTime start = opened.addSecs(60LL * rng_.between(10, 40));
        const QDateTime end = start.addSecs(60LL * rng_.between(60, 180));
        const bool matured = (chamber.index + dayIndex) % 4 == 2;
        const bool withEmployee = (chamber.index + dayIndex + c.code) % 5 != 4;
        abertura_.row({intValue(id), intValue(chamber.id), intValue(mainLine_[c.code]),
                       timeValue(QDateTime(day, QTime(0, 0))), timeValue(opened), timeValue(closed),
                       timeValue(start), timeValue(end), intValue(matured ? 1 : 0),
                       withEmployee ? intValue(rng_.pick(employees_)) : nullValue()});
        ++summary_.openings;
        return {id, matured, start, end};
    }

    static bool conforms(const Destination& d, double ph, bool matured, bool anomaly,
                         bool condemned) {
        if (condemned || !d.ativo || QLatin1String(d.tipo) != QLatin1String("P"))
            return false;
        if (!d.exportacao)
            return true;
        if (anomaly)
            return false;
        const bool useMatured = matured && (d.minimoMaturado || d.limiteMaturado);
        const auto lo = useMatured ? d.minimoMaturado : d.minimo;
        const auto hi = useMatured ? d.limiteMaturado : d.limite;
        if (lo && ph < *lo)
            return false;
        if (hi && ph > *hi)
            return false;
        return true;
    }

    // The highest-priority export destination a half conforms to; the domestic market
    // when none.
    static int bestDestination(double ph, bool matured, bool anomaly, bool condemned) {
        for (const auto& d : destinations())
            if (d.exportacao && conforms(d, ph, matured, anomaly, condemned))
                return d.id;
        return kMercadoInterno;
    }

    double phReading() {
        const double r = rng_.uniform();
        double ph;
        if (r < 0.78)
            ph = rng_.normal(5.66, 0.11);
        else if (r < 0.95)
            ph = rng_.normal(5.95, 0.14);
        else
            ph = 6.0 + rng_.uniform() * 0.4;
        return round2(std::clamp(ph, 5.30, 6.60));
    }

    void slaughterDay(const CompanySpec& c, QDate day, int dayIndex) {
        const int animals =
            std::max(8, options_.animalsPerDay / c.animalsDivisor) + rng_.between(0, 3);
        const auto& chamberList = chambers_[c.code];
        std::vector<Chamber> active, excluded;
        for (const auto& ch : chamberList)
            (ch.index >= 0 ? active : excluded).push_back(ch);

        // A few carcasses of the main plant's first day hang in the retired chamber and in
        // the frozen store: the report never lists those openings.
        const int strays = (c.code == 1 && dayIndex == 0) ? 3 : 0;
        std::vector<Opening> openings;
        for (size_t i = 0; i < active.size(); ++i)
            openings.push_back(openChamber(c, active[i], day, dayIndex, int(i)));
        std::vector<Opening> strayOpenings;
        if (strays)
            for (size_t i = 0; i < excluded.size(); ++i)
                strayOpenings.push_back(
                    openChamber(c, excluded[i], day, dayIndex, int(active.size() + i)));

        const QDateTime dayStart(day, QTime(0, 0));
        int remaining = animals;
        int sequence = 0;
        int lotSequence = 0;
        while (remaining > 0) {
            const int size = std::min(remaining, rng_.between(12, 45));
            remaining -= size;
            const Owner& owner = rng_.pick(owners_);
            const int order = ++orderId_;
            ordem_.row({intValue(order), intValue(c.code), intValue(20000 + order),
                        timeValue(dayStart.addDays(-rng_.between(2, 12))), intValue(owner.entity),
                        intValue(rng_.pick(owner.farms)), intValue(size)});
            const int lot = ++lotId_;
            const double r = rng_.uniform();
            const int lotDestination = r < 0.2 ? 1 : r < 0.55 ? 2 : r < 0.8 ? 4 : r < 0.88 ? 7 : 8;
            lote_.row({intValue(lot), intValue(c.code), intValue(++lotSequence),
                       timeValue(dayStart), intValue(lotDestination), intValue(order),
                       intValue(size)});
            for (int k = 0; k < size; ++k) {
                ++sequence;
                const Opening* opening;
                if (sequence <= strays * static_cast<int>(strayOpenings.size()))
                    opening = &strayOpenings[static_cast<size_t>((sequence - 1) / strays)];
                else {
                    const int slot = (sequence - 1) * static_cast<int>(openings.size()) / animals;
                    opening = &openings[static_cast<size_t>(slot)];
                }
                animal(c, day, lot, lotDestination, sequence, *opening, double(sequence) / animals);
            }
        }
    }

    void animal(const CompanySpec& c, QDate day, int lot, int lotDestination, int sequence,
                const Opening& opening, double progress) {
        const int record = ++recordId_;
        const bool condemned = rng_.chance(0.008);
        const int typification = condemned ? 5 : rng_.between(1, 4);
        const double phA = phReading();
        const double phB = round2(std::clamp(phA + rng_.normal(0.0, 0.05), 5.30, 6.60));
        const double ph[2] = {phA, phB};
        const QDateTime read = opening.start.addSecs(
            static_cast<qint64>(progress * opening.start.secsTo(opening.end)));

        // Reasons recorded at the pH check, per side or for the whole carcass; others at
        // earlier control points (not part of the pH register).
        bool anomaly[2] = {false, false};
        const char* sides[2] = {"A", "B"};
        auto record_anomaly = [&](const char* point, int area, const char* side, int code,
                                  int minutes) {
            anomalia_.row({intValue(++anomalyId_), intValue(record),
                           textValue(QString::fromLatin1(point)), intValue(area),
                           side ? textValue(QString::fromLatin1(side)) : nullValue(),
                           intValue(code), timeValue(read.addSecs(60LL * minutes)),
                           intValue(rng_.pick(employees_))});
        };
        if (rng_.chance(0.015))
            record_anomaly("TOALETE", 2, nullptr, 7, -600);
        if (rng_.chance(0.02))
            record_anomaly("DENTICAO", 3, nullptr, 10, -900);
        if (rng_.chance(0.01)) {
            record_anomaly("PH", 1, nullptr, 6, 0);
            anomaly[0] = anomaly[1] = true;
        }
        for (int s = 0; s < 2; ++s) {
            if (ph[s] > 6.0 && rng_.chance(0.92)) {
                record_anomaly("PH", 1, sides[s], 2, 1);
                anomaly[s] = true;
                if (ph[s] > 6.2 && rng_.chance(0.5))
                    record_anomaly("PH", 1, sides[s], 9, 2);
            }
            if (rng_.chance(0.04)) {
                record_anomaly("PH", 1, sides[s], 1, 3);
                anomaly[s] = true;
            }
            if (rng_.chance(0.025)) {
                record_anomaly("PH", 2, sides[s], 3, 4);
                anomaly[s] = true;
            }
            if (rng_.chance(0.006)) {
                record_anomaly("PH", 1, sides[s], 4, 5);
                anomaly[s] = true;
            }
        }
        if (rng_.chance(0.005)) {
            record_anomaly("PH", 1, nullptr, 12, 6);
            anomaly[0] = anomaly[1] = true;
        }

        // Conformity of each half with every destination.
        for (int s = 0; s < 2; ++s)
            for (const auto& d : destinations())
                if (conforms(d, ph[s], opening.matured, anomaly[s], condemned))
                    conformidade_.row({intValue(record), textValue(QString::fromLatin1(sides[s])),
                                       intValue(d.id)});

        // The destination chosen at the pH check: side A's best, sometimes left to the lot;
        // side B's only when it differs.
        const int bestA = bestDestination(phA, opening.matured, anomaly[0], condemned);
        const int bestB = bestDestination(phB, opening.matured, anomaly[1], condemned);
        std::optional<int> procedenciaA, procedenciaB;
        if (!condemned && rng_.chance(0.85)) {
            procedenciaA = bestA;
            if (bestB != bestA)
                procedenciaB = bestB;
        }
        const int destA = procedenciaA.value_or(lotDestination);
        const int destB = procedenciaB.value_or(destA);
        auto sideResult = [&](int s, int dest) -> QString {
            if (condemned)
                return QStringLiteral("CD");
            const Destination& d = destinationById(dest);
            return d.exportacao && conforms(d, ph[s], opening.matured, anomaly[s], condemned)
                       ? QStringLiteral("EX")
                       : QStringLiteral("MI");
        };
        const QString resultA = sideResult(0, destA);
        const QString resultB = sideResult(1, destB);
        const bool classified = !rng_.chance(0.03);
        const QString result = !classified ? QString()
                               : condemned ? QStringLiteral("CD")
                               : (resultA == QLatin1String("EX") && resultB == QLatin1String("EX"))
                                   ? QStringLiteral("EX")
                                   : QStringLiteral("MI");

        // Most animals carry their SISBOV document; the others only their ear tag.
        std::optional<int> dia;
        if (rng_.chance(0.8)) {
            dia = ++diaId_;
            dia_.row({intValue(*dia), intValue(rng_.digits(15)),
                      timeValue(QDateTime(day.addDays(-rng_.between(30, 400)), QTime(0, 0)))});
        }
        const double weight = rng_.normal(132.0, 14.0);
        registro_.row({intValue(record), intValue(lot), intValue(c.code),
                       timeValue(QDateTime(day, QTime(0, 0))), intValue(sequence), Opt(dia),
                       intValue(rng_.digits(15)), textValue(result), Opt(procedenciaA),
                       Opt(procedenciaB), intValue(typification), doubleValue(round2(weight)),
                       doubleValue(round2(weight + rng_.normal(0.0, 1.5)))});
        const int dest[2] = {destA, destB};
        const QString results[2] = {resultA, resultB};
        for (int s = 0; s < 2; ++s) {
            item_.row({intValue(++itemId_), intValue(opening.id), intValue(record), intValue(s + 1),
                       doubleValue(ph[s]), classified ? textValue(results[s]) : nullValue(),
                       intValue(dest[s]), timeValue(read.addSecs(20LL * s))});
            ++summary_.halfCarcasses;
        }
        ++summary_.slaughterRecords;
    }

    sqlite3* db_;
    DemoOptions options_;
    Rng rng_;
    DemoSummary summary_;
    Inserter empresa_, parametros_, linha_, camara_, almoxarifado_, endereco_, entidade_,
        propriedade_, ordem_, lote_, dia_, registro_, abertura_, item_, anomalia_, conformidade_;
    std::vector<int> employees_;
    std::vector<Owner> owners_;
    std::map<int, int> mainLine_;
    std::map<int, std::vector<Chamber>> chambers_;
    int entityId_ = 0, farmId_ = 0, lineId_ = 0, chamberId_ = 0, addressId_ = 0, openingId_ = 0,
        orderId_ = 0, lotId_ = 0, recordId_ = 0, itemId_ = 0, anomalyId_ = 0, diaId_ = 0;
};

} // namespace

DemoSummary generateDemoData(sqlite3* db, const DemoOptions& options, const QString& grantUser) {
    options.validate();
    Transaction tx(db);
    DemoSummary summary = Generator(db, options).run(grantUser);
    tx.commit();
    return summary;
}

} // namespace plantdb
