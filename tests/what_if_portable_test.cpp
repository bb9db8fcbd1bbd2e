#include <gtest/gtest.h>

#include "web/what_if_records.h"

namespace merivs {
namespace {

// The browser edition's build runs the same records under Node.js and must
// reach the same digest (tests/web/what_if_check.cpp).
TEST(WhatIfAcrossBuilds, LeversAndSensitivitiesGiveTheDigest) {
    const std::vector<std::string> lines = what_if_records::all_lines();
    EXPECT_EQ(growth_records::digest_text(growth_records::digest(lines)),
              growth_records::digest_text(what_if_records::kWhatIfDigest));
    EXPECT_GT(lines.size(), 4000u);
}

}  // namespace
}  // namespace merivs
