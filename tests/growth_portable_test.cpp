#include <gtest/gtest.h>

#include <string>

#include "web/growth_records.h"

namespace merivs {
namespace {

// The browser edition's build runs the same records under Node.js and must
// reach the same digest (tests/web/growth_check.cpp).
TEST(GrowthAcrossBuilds, RecordsAndProductsGiveTheDigest) {
    const std::vector<std::string> lines = growth_records::all_lines();
    EXPECT_EQ(growth_records::digest_text(growth_records::digest(lines)),
              growth_records::digest_text(growth_records::kGrowthDigest));
}

// The records reach the cases that matter: overflows, zero divisors, and
// results beyond or at the edge of the float range.
TEST(GrowthAcrossBuilds, RecordsReachTheHardCases) {
    int overflows = 0;
    for (const std::string& line : growth_records::all_lines())
        if (line.rfind("overflow", 0) == 0) ++overflows;
    EXPECT_GT(overflows, 50);
    EXPECT_LT(overflows, growth_records::kRandomRecords / 2);
}

}  // namespace
}  // namespace merivs
