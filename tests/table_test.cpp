#include "sigma/table_rows.h"

#include <gtest/gtest.h>

#include <limits>

using namespace smallworld;

TEST(Table, WritesShortestNumbersEmptyUnknownsAndQuotedFields) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TableRow> rows = {
        {"data", "a", true, true, true, 0.1, 1e7, 1e8, "ok"},
        {"data", "b", true, true, true, 0.0, 1.0, inf, "ok"},
        {"data", "c", true, true, true, 0.0, 0.0, -nan, "not written"},
        {"data", "d", true, false, false, 2.5, nan, nan, "no number in gamma file"},
        {"da\tta\\", "e\nf\rg", false, false, false, nan, nan, nan, "no gamma file"},
        {"C:\\data\\d1", "say \"hi\"", false, false, false, nan, nan, nan, "no gamma file"},
        {"it's", "a,b;c", false, false, false, nan, nan, nan, "no gamma file"},
    };
    EXPECT_EQ(formatTable(rows),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "data\ta\t0.1\t1e+07\t1e+08\tok\n"
              "data\tb\t0\t1\tinf\tok\n"
              "data\tc\t0\t0\t-nan\tnot written\n"
              "data\td\t2.5\t\t\tno number in gamma file\n"
              "\"da\tta\\\"\t\"e\nf\rg\"\t\t\t\tno gamma file\n"
              "C:\\data\\d1\t\"say \"\"hi\"\"\"\t\t\t\tno gamma file\n"
              "it's\ta,b;c\t\t\t\tno gamma file\n");
    EXPECT_EQ(formatTable({}), "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n");
}

TEST(Table, RowsOfARunAreSortedByNetworkWithTheirStatus) {
    ScanResult scan{{"b_lambda.txt", "z_lambda.txt", "a_lambda.txt", "c_lambda.txt"},
                    {"a_gamma.txt", "b_gamma.txt", "c_gamma.txt", "y_x_gamma.txt"},
                    0};
    PairingResult pairing{{{0, 1}, {2, 0}, {3, 2}}, {1}, {3}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // b evaluated, then a stopped the run at its gamma file; c never came.
    EvaluationResult evaluation{{2.0},
                                {{PairStatus::Evaluated, true, true, 1.0, 2.0},
                                 {PairStatus::GammaNoNumber, true, false, 4.0, nan},
                                 {PairStatus::NotEvaluated, false, false, nan, nan}},
                                false,
                                1};
    std::vector<TableRow> rows;
    addTableRows(rows, "d", scan, pairing, evaluation, {});
    EXPECT_EQ(formatTable(rows),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "d\ta\t4\t\t\tno number in gamma file\n"
              "d\tb\t1\t2\t2\tnot written\n"
              "d\tc\t\t\t\tnot evaluated\n"
              "d\ty_x\t\t\t\tno lambda file\n"
              "d\tz\t\t\t\tno gamma file\n");

    evaluation.complete = true;
    evaluation.outcomeList[2] = {PairStatus::Evaluated, true, true, 1.0, 3.0};
    evaluation.sigmaList.push_back(3.0);
    rows.clear();
    addTableRows(rows, "d", scan, pairing, evaluation, {true, false});
    EXPECT_EQ(rows[1].status, std::string("ok"));
    EXPECT_EQ(rows[2].status, std::string("not written"));

    // A result that is no number to average is marked so, unless it was not
    // written at all.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lambda, gamma;
        bool written;
        const char* status;
    };
    const Case cases[] = {{inf, 2.0, true, "not finite"}, {1.0, nan, true, "not finite"},
                          {0.0, 2.0, true, "not finite"}, {0.0, 0.0, true, "not finite"},
                          {inf, 2.0, false, "not written"}, {-1.0, 2.0, true, "ok"}};
    for (const Case& c : cases) {
        evaluation.outcomeList[0] = {PairStatus::Evaluated, true, true, c.lambda, c.gamma};
        evaluation.sigmaList[0] = c.gamma / c.lambda;
        rows.clear();
        addTableRows(rows, "d", scan, pairing, evaluation, {c.written, true});
        EXPECT_EQ(rows[1].status, std::string(c.status)) << c.lambda << ' ' << c.gamma;
    }
}
