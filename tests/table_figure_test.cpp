// Figures as spreadsheets export them: thousands groups, decimal commas in
// semicolon and tab tables, currency signs and per cent rates.

#include "batch/table_figure.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/input_rules.h"

namespace merivs {
namespace {

float read(std::string_view cell, char separator, FigureRole role = FigureRole::kAmount) {
    return table_figure("ebit", role, cell, separator, 2);
}

// The separator decides what a comma or point means. In a comma table "1,234,567.50" groups with
// commas; in semicolon and tab tables the comma is decimal and the point groups, so "40.000" is
// 40000 while "0.345" and "1.5" fall back to a decimal point.
TEST(TableFigure, SpreadsheetMarksReadAsTheFigureTheyShow) {
    // Some byte strings are split before a digit because a hex escape takes in every hex digit
    // after it: "\xA3" followed directly by "12" would be read as one oversized character.
    const struct {
        const char* cell;
        char separator;
        FigureRole role;
        float value;
    } cases[] = {
        {"1234.5", ',', FigureRole::kAmount, 1234.5f},
        {"1,234,567.50", ',', FigureRole::kAmount, 1234567.5f},
        {"-1,234", ',', FigureRole::kAmount, -1234.0f},
        {"$1,234.50", ',', FigureRole::kAmount, 1234.5f},
        {"-$5", ',', FigureRole::kAmount, -5.0f},
        {"$-5", ',', FigureRole::kAmount, -5.0f},
        {"1 234 567", ',', FigureRole::kAmount, 1234567.0f},
        {"\xC2\xA3"
         "12",
         ',', FigureRole::kAmount, 12.0f},
        {"12 \xC2\xA5", ',', FigureRole::kAmount, 12.0f},
        // A typed figure's type mark is still one in an amount column.
        {"34%", ',', FigureRole::kAmount, 34.0f},
        {"34%", ',', FigureRole::kRate, 0.34f},
        {"34.5 %", ',', FigureRole::kRate, 0.345f},
        {"-0.5%", ',', FigureRole::kRate, -0.005f},
        {"1.234.567,50", ';', FigureRole::kAmount, 1234567.5f},
        {"1234,56", ';', FigureRole::kAmount, 1234.56f},
        {"-402230,80", ';', FigureRole::kAmount, -402230.8f},
        {"+,5", '\t', FigureRole::kAmount, 0.5f},
        {"0,0613", ';', FigureRole::kRate, 0.0613f},
        {"1.234.567,50 \xE2\x82\xAC", ';', FigureRole::kAmount, 1234567.5f},
        {"\xE2\x82\xAC -1.234", '\t', FigureRole::kAmount, -1234.0f},
        {"40.000", ';', FigureRole::kAmount, 40000.0f},
        {"1\xC2\xA0"
         "234,5",
         '\t', FigureRole::kAmount, 1234.5f},
        {"1\xE2\x80\xAF"
         "234",
         ';', FigureRole::kAmount, 1234.0f},
        {"6,5 %", ';', FigureRole::kRate, 0.065f},
        // Where the decimal comma's reading cannot be, the point is decimal.
        {"0.345", ';', FigureRole::kRate, 0.345f},
        {"1.5", ';', FigureRole::kAmount, 1.5f},
        {"1,234,567.50", ';', FigureRole::kAmount, 1234567.5f},
        {"1e3", ';', FigureRole::kAmount, 1000.0f},
    };
    // EXPECT_EQ compares floats exactly, without the tolerance of EXPECT_FLOAT_EQ, so "0,0613"
    // passes only if it gives the very float that 0.0613f is.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " " + c.separator);
        // Each reads as the same text written plainly does, to the bit.
        EXPECT_EQ(read(c.cell, c.separator, c.role), c.value);
    }
}

// Covers two kinds of refusal: text that has no reading, and text that reads well but gives a
// figure that is not accepted. "1,5" is the first kind in a comma table, since its group has one
// digit, and the second kind as a rate in a semicolon table, where 1.5 is above 1.
TEST(TableFigure, MarksThatFitNoReadingAreRefusedNamingTheSeparator) {
    // The last two cases sit on a tie: floats near 1e9 are 64 apart, so 999999968 lies midway
    // between 999999936 and 1000000000 and goes to the latter. The message must quote the cell
    // with its own marks, "999999968,0" or "$999,999,968".
    const struct {
        const char* cell;
        char separator;
        FigureRole role;
        std::string message;
    } cases[] = {
        {"1,5", ',', FigureRole::kAmount,
         "ebit: \"1,5\" is not a figure; with \",\" as the separator a figure has a decimal "
         "point, and \",\" may group thousands in threes (\"1,234,567.50\")"},
        {"0,345", ',', FigureRole::kAmount, "ebit: \"0,345\" is not a figure; with \",\""},
        {"1234,56", ',', FigureRole::kAmount, "ebit: \"1234,56\" is not a figure; with \",\""},
        {"1,234.5,6", ',', FigureRole::kAmount, "with \",\" as the separator"},
        {"2.480.75,25", ';', FigureRole::kAmount,
         "ebit: \"2.480.75,25\" is not a figure; with \";\" as the separator a figure has a "
         "decimal comma with \".\" grouping thousands in threes (\"1.234.567,50\"), or a "
         "decimal point with \",\" grouping them (\"1,234,567.50\")"},
        {"1.23,5", '\t', FigureRole::kAmount, "with tab as the separator"},
        {"$$5", ',', FigureRole::kAmount, "ebit: \"$$5\" is not a figure"},
        {"$", ',', FigureRole::kAmount, "ebit: \"$\" is not a figure"},
        {"5 USD", ',', FigureRole::kAmount, "ebit: \"5 USD\" is not a figure"},
        {"150%", ',', FigureRole::kRate, "ebit: 150% is above 1"},
        // A plain figure with a decimal comma is refused as it was given.
        {"1,5", ';', FigureRole::kRate, "ebit: 1,5 is above 1"},
        {"999999968,0", '\t', FigureRole::kAmount,
         "ebit: 999999968,0 is held as 1000000000 in single precision"},
        {"$999,999,968", ',', FigureRole::kAmount,
         "ebit: $999,999,968 is held as 1000000000 in single precision"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // Caught by hand because both the line and the text of the error are checked. ADD_FAILURE
        // does not end the test, so the remaining cases still run after one is accepted.
        try {
            read(c.cell, c.separator, c.role);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.line(), 2);
            // A search, not a comparison: `message` may be the whole explanation or just the part
            // that sets a case apart.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace merivs
