/*
 * Checks paging in the screen report. run() scripts the keys, starts the report on page 1 and
 * tells whether it ended by itself or was still waiting when the script ran out; the screen then
 * shows which page was up last.
 */
#include "reports/screen_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"
#include "support/report_example.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

const std::string kF1 = keys::extended(keys::kScanF1);

class ScreenReport : public ::testing::Test {
  protected:
    // Runs the report over `keys`; true when it ended by itself.
    bool run(const std::vector<std::string>& keys) {
        for (const auto& key : keys) hc.keys.type(key);
        try {
            report_to_screen(hc.console, data, titles);
        } catch (const testing::ScriptExhausted&) {
            return false;
        }
        return true;
    }
    // Reads the page number from the prompt on row 24, and gives 0 when neither page's prompt is
    // there.
    int page_shown() const {
        const std::string prompt = hc.row(24, 5, 10);
        if (prompt == "Page 1") return 1;
        if (prompt == "Page 2") return 2;
        return 0;
    }

    testing::HeadlessConsole hc;
    AnalysisData data = testing::three_category_analysis();
    ReportTitles titles = testing::full_titles();
};

TEST_F(ScreenReport, PagingKeys) {
    const struct {
        std::vector<std::string> keys;
        bool ends;
        int page;
    } cases[] = {
        {{keys::kEscape}, true, 1},
        {{keys::kPageDown, keys::kEscape}, true, 2},
        {{keys::kPageUp}, false, 2},
        {{keys::kEnter}, false, 2},
        {{keys::kEnter, keys::kEnter}, true, 2},
        {{keys::kPageDown, keys::kPageDown}, false, 1},
        {{keys::kPageDown, keys::kPageUp, keys::kEscape}, true, 1},
        {{"x", "S", keys::kUp, keys::kDown, keys::kLeft, keys::kHome, kF1}, false, 1},
        {{keys::kPageDown, "x", keys::kUp, keys::kRight, keys::kEnd, kF1}, false, 2},
    };
    for (const auto& c : cases) {
        // Drops keys that a failed case may have left over, so they cannot steer the next one.
        hc.keys = {};
        EXPECT_EQ(run(c.keys), c.ends) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(page_shown(), c.page) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(hc.keys.remaining(), 0u);
    }
}

TEST_F(ScreenReport, EachPageIsDrawnAfreshInTheColoursFound) {
    hc.console.set_color(14, 1);
    // Goes to page 2 and back, so leftovers of page 2 would show on page 1.
    ASSERT_FALSE(run({keys::kPageDown, keys::kPageUp}));
    EXPECT_EQ(hc.row(2, 5, 44), "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS");
    EXPECT_EQ(hc.row(13, 8, 17), "Int Rate A");
    EXPECT_EQ(hc.row(12), testing::blank_row());  // the growth line of page 2
    EXPECT_EQ(hc.cell(2, 5).fg, 14);
    EXPECT_EQ(hc.cell(25, 80).bg, 1);
    EXPECT_EQ(hc.console.fg(), 14);
    EXPECT_EQ(hc.console.bg(), 1);
}

}  // namespace
}  // namespace merivs
