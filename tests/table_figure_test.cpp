// Figures as spreadsheets export them: thousands groups, decimal commas in
// semicolon and tab tables, currency signs and per cent rates.

#include "batch/table_figure.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/input_rules.h"

namespace merivs {
namespace {

// A table separated by `separator` whose decimal mark is `decimal` (0 for
// none yet): one a figure on line 1, column 3 showed, where it is not the
// comma table's point.
TableDialect dialect_of(char separator, char decimal) {
    TableDialect dialect;
    dialect.separator = separator;
    dialect.decimal = decimal;
    // A mark not yet known is 0 in decimal but kNoQuickPoint here, so the two fields differ for
    // such a table and agree for the others.
    dialect.quick_point = decimal == 0 ? kNoQuickPoint : decimal;
    if (separator != ',') {
        dialect.shown_line = 1;
        dialect.shown_column = 3;
        dialect.shown_text = decimal == ',' ? "0,34" : "0.34";
    }
    return dialect;
}

float read(std::string_view cell, char separator, FigureRole role = FigureRole::kAmount,
           char decimal = '.') {
    return table_figure("ebit", role, cell, dialect_of(separator, decimal), 2);
}

// The same text can stand for different figures, so a case gives separator, role and mark along
// with the cell. In a semicolon table "1.900" is 1.9 when the mark is a point and 1900 when it is
// a comma; "34%" is 34 as an amount but 0.34 as a rate.
TEST(TableFigure, SpreadsheetMarksReadAsTheFigureTheyShow) {
    const struct {
        const char* cell;
        char separator;
        FigureRole role;
        float value;
        char decimal = '.';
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
        {"1.234.567,50", ';', FigureRole::kAmount, 1234567.5f, ','},
        {"1234,56", ';', FigureRole::kAmount, 1234.56f, ','},
        {"-402230,80", ';', FigureRole::kAmount, -402230.8f, ','},
        {"+,5", '\t', FigureRole::kAmount, 0.5f, ','},
        {"0,0613", ';', FigureRole::kRate, 0.0613f, ','},
        {"1.234.567,50 \xE2\x82\xAC", ';', FigureRole::kAmount, 1234567.5f, ','},
        {"\xE2\x82\xAC -1.234", '\t', FigureRole::kAmount, -1234.0f, ','},
        {"40.000", ';', FigureRole::kAmount, 40000.0f, ','},
        {"1\xC2\xA0"
         "234,5",
         '\t', FigureRole::kAmount, 1234.5f, ','},
        {"1\xE2\x80\xAF"
         "234",
         ';', FigureRole::kAmount, 1234.0f, ','},
        {"6,5 %", ';', FigureRole::kRate, 0.065f, ','},
        // A table whose figures have decimal points groups them with commas.
        {"0.345", ';', FigureRole::kRate, 0.345f},
        {"1.5", ';', FigureRole::kAmount, 1.5f},
        {"1,234,567.50", ';', FigureRole::kAmount, 1234567.5f},
        {"1e3", ';', FigureRole::kAmount, 1000.0f},
        {"1,900", ';', FigureRole::kAmount, 1900.0f},
        {"1.900", ';', FigureRole::kAmount, 1.9f},
        {"1.900", ';', FigureRole::kAmount, 1900.0f, ','},
        {"1,900", '\t', FigureRole::kAmount, 1.9f, ','},
        {"1 900,5", ';', FigureRole::kAmount, 1900.5f, ','},
        {"12 345 678", '\t', FigureRole::kAmount, 12345678.0f, ','},
        // Without a mark a figure reads before the table's is known.
        {"1 900", ';', FigureRole::kAmount, 1900.0f, 0},
        {"-12e2", '\t', FigureRole::kAmount, -1200.0f, 0},
    };
    for (const auto& c : cases) {
        // The separator is part of the trace because some cells, such as "1,900", are listed under
        // both a semicolon and a tab.
        SCOPED_TRACE(std::string(c.cell) + " " + c.separator);
        // Each reads as the same text written plainly does, to the bit.
        EXPECT_EQ(read(c.cell, c.separator, c.role, c.decimal), c.value);
    }
}

// Besides malformed text this covers well-formed figures that are refused for their value.
// 999999968 lies halfway between the neighbouring floats 999999936 and 1000000000 and rounds to
// the second, so the message says what it would be held as.
TEST(TableFigure, MarksThatFitNoReadingAreRefusedNamingTheSeparator) {
    const struct {
        const char* cell;
        char separator;
        FigureRole role;
        // Looked for with find, so a part of the message is enough. Some cases spell out the whole
        // wording, others just the piece that matters to them, such as "with tab as the
        // separator".
        std::string message;
        char decimal = '.';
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
        {"1,5", ';', FigureRole::kRate, "ebit: 1,5 is above 1", ','},
        {"999999968,0", '\t', FigureRole::kAmount,
         "ebit: 999999968,0 is held as 1000000000 in single precision", ','},
        // Groups are threes, whatever groups them.
        {"1 2", ',', FigureRole::kAmount, "ebit: \"1 2\" is not a figure; with \",\""},
        {"12 34", ';', FigureRole::kAmount, "ebit: \"12 34\" is not a figure; with \";\"", ','},
        {"1 2345", ',', FigureRole::kAmount, "ebit: \"1 2345\" is not a figure"},
        {"1.2.3", ',', FigureRole::kAmount, "ebit: \"1.2.3\" is not a figure; with \",\""},
        {"1.2.3", ';', FigureRole::kAmount, "ebit: \"1.2.3\" is not a figure; with \";\"", ','},
        // What only the terminal program's typed figures may be.
        {"&H10", ',', FigureRole::kAmount, "ebit: \"&H10\" is not a figure"},
        {"1D3", ',', FigureRole::kAmount, "ebit: \"1D3\" is not a figure"},
        {"1D3", '\t', FigureRole::kAmount, "ebit: \"1D3\" is not a figure", ','},
        {"12!", ',', FigureRole::kAmount, "ebit: \"12!\" is not a figure"},
        // Read with either mark, before any figure showed the table's.
        {"1,900", ';', FigureRole::kAmount,
         "ebit: \"1,900\" reads with a decimal point or a decimal comma, and no figure in the "
         "table shows which the table has; give it with --decimal . or --decimal ,",
         0},
        {"1.900", '\t', FigureRole::kAmount, "ebit: \"1.900\" reads with a decimal point", 0},
        // The other mark than the one the table's figures show.
        {"0.5", ';', FigureRole::kAmount,
         "ebit: \"0.5\" has a decimal point, but \"0,34\" on line 1, column 3 has a decimal "
         "comma; a table has one decimal mark (--decimal . or , gives it)",
         ','},
        {"1.250,5", ';', FigureRole::kAmount, "ebit: \"1.250,5\" has a decimal comma, but"},
        {"0,34", '\t', FigureRole::kRate, "ebit: \"0,34\" has a decimal comma, but"},
        {"$999,999,968", ',', FigureRole::kAmount,
         "ebit: $999,999,968 is held as 1000000000 in single precision"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        try {
            read(c.cell, c.separator, c.role, c.decimal);
            // Reached when read() returned a figure instead of throwing. The failure is not fatal,
            // so the cases after it still run; an exception of another type would leave the loop
            // and end the test.
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.line(), 2);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(TableFigure, GivenDecimalMarkRefusesTheOther) {
    TableDialect given = dialect_of(';', ',');
    given.shown_line = 0;
    try {
        // Called directly, since read() builds its own dialect and would not take the one changed
        // above.
        table_figure("tax_rate", FigureRole::kRate, "0.34", given, 4);
        ADD_FAILURE() << "accepted";
    } catch (const InputError& error) {
        EXPECT_STREQ(error.what(),
                     "tax_rate: \"0.34\" has a decimal point, but --decimal , gives the table a "
                     "decimal comma");
    }
}

// A mark counts as decimal when it cannot be grouping thousands. "1.2345" has four digits after
// it, "1234,567" four before it, and "0,500" would be a group after a lone zero. A mark that
// repeats must be grouping, which leaves the other as the decimal one: "1,900,000" shows a point.
// "1,900" fits both ways and is kEither.
TEST(TableFigure, WhatEachFigureShowsOfTheDecimalMark) {
    using enum DecimalReadings;
    const struct {
        const char* cell;
        FigureRole role;
        DecimalReadings readings;
    } cases[] = {
        {"1900", FigureRole::kAmount, kNone},
        {"1 900", FigureRole::kAmount, kNone},
        {"x", FigureRole::kAmount, kNone},
        {"1.2.3", FigureRole::kAmount, kNone},
        {"0.34", FigureRole::kAmount, kPoint},
        {"1,900.5", FigureRole::kAmount, kPoint},
        {"1,900,000", FigureRole::kAmount, kPoint},
        {"$1,234.5", FigureRole::kAmount, kPoint},
        {"1.2345", FigureRole::kAmount, kPoint},
        {"1,5", FigureRole::kAmount, kComma},
        {"1.250,5", FigureRole::kAmount, kComma},
        {"1.900.000", FigureRole::kAmount, kComma},
        {"0,500", FigureRole::kAmount, kComma},
        {"1234,567", FigureRole::kAmount, kComma},
        {"1 900,5 \xE2\x82\xAC", FigureRole::kAmount, kComma},
        {"1,900", FigureRole::kAmount, kEither},
        {"1.900", FigureRole::kAmount, kEither},
        {"-$1.900", FigureRole::kAmount, kEither},
        // A rate is at most 1: its mark is its decimal one.
        {"1,000", FigureRole::kRate, kComma},
        {"0.050", FigureRole::kRate, kPoint},
        {"34,5 %", FigureRole::kRate, kComma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // The readings come from the text and the role alone, with no separator or dialect given.
        // kNone covers both a figure without a mark, "1900", and text that is no figure, "x".
        EXPECT_EQ(decimal_readings(c.cell, c.role), c.readings);
    }
}

}  // namespace
}  // namespace merivs
