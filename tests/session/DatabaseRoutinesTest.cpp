#include "session/DatabaseRoutines.h"

#include "platform/db/Error.h"
#include "tests/session/SessionFixture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace sessiontest {
namespace {

QByteArray encoded(const char* format) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override { f.sync(f.block(QStringLiteral("1"))); }
    void setLogo(const QVariant& bytes) {
        f.plant.db().exec(
            QStringLiteral("DELETE FROM ZERIM_FIS__EMPRESA WHERE CODIGO_EMPRESA = 1"));
        f.plant.db().insert(QStringLiteral("ZERIM_FIS.EMPRESA"),
                            {{QStringLiteral("CODIGO_EMPRESA"), 1},
                             {QStringLiteral("SIF"), QStringLiteral("1234")},
                             {QStringLiteral("LOGOTIPO"), bytes}});
    }
    double count(const QString& where) {
        return scalar(f.connection(),
                      QStringLiteral("SELECT COUNT(*) FROM ZERIM.CLAUSULA_IN WHERE ") + where)
            .toDouble();
    }
    SessionFixture f;
};

TEST_F(RoutinesTest, TheLogoIsABmpOrNothing) {
    setLogo(encoded("BMP"));
    auto logo = session::LerLogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(8, 4));
    for (const QVariant& other :
         {QVariant(encoded("PNG")), QVariant(encoded("JPG")),
          QVariant(QByteArray("BM garbage that is no bitmap at all")), QVariant()}) {
        setLogo(other);
        EXPECT_FALSE(session::LerLogotipoEmpresa());
    }
    f.plant.db().exec(QStringLiteral("DELETE FROM ZERIM_FIS__EMPRESA"));
    EXPECT_FALSE(session::LerLogotipoEmpresa());
    f.connection().close();
    EXPECT_FALSE(session::LerLogotipoEmpresa());
}

TEST_F(RoutinesTest, ServerClockFollowsTheServer) {
    const QDateTime server = session::LerDataHoraServidor();
    EXPECT_LE(std::llabs(server.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(server.time().msec(), 0);
}

TEST_F(RoutinesTest, StagingPutsEachKindInItsColumn) {
    session::LimparClausulaIn(4);
    session::GravarClausulaIn(4, db::Value::fromInt32(37));
    session::GravarClausulaIn(4, db::Value::fromString(QStringLiteral("37")));
    session::GravarClausulaIn(4, db::Value::fromDate(QDate(2026, 12, 15)));
    session::GravarClausulaIn(4, db::Value::fromDouble(5.75));
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND NUMERO = 37 AND CARACTER IS NULL")), 1);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND CARACTER = '37' AND NUMERO IS NULL")), 1);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND DATA = '15/12/2026'")), 1);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND NUMERO = 5.75")), 1);
}

TEST_F(RoutinesTest, RefusedKindsWriteNothing) {
    session::LimparClausulaIn(4);
    for (const auto& v :
         {db::Value::fromBoolean(true), db::Value::fromInt64(37), db::Value(), db::Value::null(),
          db::Value::fromOleStr(QStringLiteral("x")), db::Value::fromInt8(1),
          db::Value::fromUInt16(1), db::Value::fromUInt32(1), db::Value::fromUInt64(1),
          db::Value::arrayOf(db::VarType::Int32), db::Value::byRef(db::VarType::Int32)}) {
        try {
            session::GravarClausulaIn(4, v);
            ADD_FAILURE() << "accepted type " << v.typeCode();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4")), 0);
}

// A list staged at once: each value in its column as one by one, one statement per run of
// one column, nothing at all when a value's kind is refused or the list is empty.
TEST_F(RoutinesTest, AListIsStagedInOneStatementPerColumn) {
    session::LimparClausulaIn(4);
    auto sent = [&](const std::vector<db::Value>& values) {
        const auto before = f.connection().statementsSent();
        session::GravarClausulasIn(4, values);
        return f.connection().statementsSent() - before;
    };
    EXPECT_EQ(sent({db::Value::fromInt32(1), db::Value::fromInt16(2), db::Value::fromDouble(2.5)}),
              1u);
    EXPECT_EQ(sent({db::Value::fromString(QStringLiteral("UE")), db::Value::fromInt32(3),
                    db::Value::fromInt32(4), db::Value::fromString(QStringLiteral("CH"))}),
              3u);
    EXPECT_EQ(sent({}), 0u);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND NUMERO IN (1, 2, 2.5, 3, 4) AND "
                                          "CARACTER IS NULL")),
                     5);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4 AND CARACTER IN ('UE', 'CH') AND "
                                          "NUMERO IS NULL")),
                     2);
    try {
        sent({db::Value::fromInt32(9), db::Value::fromBoolean(true)});
        ADD_FAILURE() << "a list with a refused kind was accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 4")), 7);
}

TEST_F(RoutinesTest, ClearingAKeyLeavesTheOthers) {
    for (int key : {2, 3, 3, 4})
        session::GravarClausulaIn(key, db::Value::fromInt16(1));
    session::LimparClausulaIn(3);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE = 3")), 0);
    EXPECT_DOUBLE_EQ(count(QStringLiteral("CHAVE IN (2, 4)")), 2);
    session::LimparClausulaIn(3); // an empty key is no error
}

// Array execution on the embedded server: every good row lands, in one statement; a refused
// row is reported and skipped with a handler and ends the call without one, the rows
// before it kept.
TEST_F(RoutinesTest, ArrayExecutionSendsEveryRowOnceAndReportsRefusedRows) {
    const QString insert = QStringLiteral(
        "INSERT INTO ZERIM.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (:C, :T, :N)");
    auto row = [](int chave, const char* text, bool complete = true) {
        db::BoundParams p;
        p.push_back(db::BoundParam{QStringLiteral("C"), db::Value::fromInt32(chave)});
        p.push_back(
            db::BoundParam{QStringLiteral("T"), db::Value::fromString(QString::fromLatin1(text))});
        if (complete)
            p.push_back(db::BoundParam{QStringLiteral("N"), db::Value::fromDouble(1)});
        return p;
    };
    const std::vector<db::BoundParams> rows{row(7, "a"), row(7, "b", false), row(7, "c")};
    const auto sentBefore = f.connection().statementsSent();
    std::vector<std::size_t> refused;
    f.connection().executeArray(insert, rows, [&](std::size_t i, const db::Error& e) {
        refused.push_back(i);
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ORA-01008")));
    });
    EXPECT_EQ(f.connection().statementsSent() - sentBefore, 1u);
    EXPECT_EQ(refused, std::vector<std::size_t>{1});
    EXPECT_EQ(count(QStringLiteral("CHAVE = 7")), 2);

    EXPECT_THROW(
        f.connection().executeArray(insert, {row(8, "a"), row(8, "b", false), row(8, "c")}),
        db::Error);
    EXPECT_EQ(count(QStringLiteral("CHAVE = 8")), 1);
}

} // namespace
} // namespace sessiontest
