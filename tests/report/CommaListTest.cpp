#include "report/CommaList.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    QStringList items;
};

class CommaListTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommaListTest, SplitsLikeTheDelimitedStringList) {
    EXPECT_EQ(report::splitCommaList(QString::fromUtf8(GetParam().text)), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CommaListTest,
    ::testing::Values(Case{"", {}}, Case{"   ", {}}, Case{"12", {"12"}},
                      Case{"12,34", {"12", "34"}}, Case{"12,,34", {"12", "", "34"}},
                      Case{"12,", {"12", ""}}, Case{"12 34", {"12", "34"}},
                      Case{" 12 ,\t34 ", {"12", "34"}}, Case{",12", {"", "12"}},
                      Case{"\"a b\",c", {"a b", "c"}}, Case{"\"x\"\"y\"", {"x\"y"}},
                      Case{"\"open", {"open"}}, Case{"a, ,b", {"a", "", "b"}}));

} // namespace
