/*
 * Runs SQL texts through scanParamNames and compares the returned names, including their order and
 * spelling.
 */
#include "platform/db/ParamScanner.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* sql;
    QStringList expected;
};

class ParamScannerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParamScannerTest, FindsEachNameOnceOutsideLiteralsAndComments) {
    EXPECT_EQ(db::scanParamNames(QString::fromUtf8(GetParam().sql)), GetParam().expected);
}

// Names that differ only in case are one parameter and the first spelling wins, so :SITUACAO,
// :situacao and :Situacao give SITUACAO. The colon of := starts no name, a doubled quote does not
// end its literal, and an unterminated literal hides what follows up to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParamScannerTest,
    ::testing::Values(
        Case{"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
        Case{"WHERE X = :SITUACAO OR :situacao = 2 OR :Situacao = 1", {"SITUACAO"}},
        Case{"SELECT ':NOT_A_PARAM' FROM DUAL WHERE X = :REAL", {"REAL"}},
        Case{"SELECT 'it''s :no' FROM DUAL WHERE X = :YES", {"YES"}},
        Case{"SELECT \"Col:x\" FROM T -- :COMMENTED\n WHERE A = :A", {"A"}},
        Case{"SELECT /* :HIDDEN */ 1 FROM T WHERE A=:A_1", {"A_1"}},
        Case{"BEGIN x := 1; P(:empresa); END;", {"empresa"}},
        Case{"SELECT 1 FROM T WHERE T.D = TO_DATE('10:30','HH24:MI')", {}},
        Case{"SELECT 'unterminated :X", {}}));

} // namespace
