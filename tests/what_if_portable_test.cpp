#include <gtest/gtest.h>

#include <cstdio>

#include "web/what_if_records.h"

namespace merivs {
namespace {

// The browser edition's build runs the same records under Node.js and must
// reach the same digest (tests/web/what_if_check.cpp).
TEST(WhatIfAcrossBuilds, LeversAndSensitivitiesGiveTheDigest) {
    const std::vector<std::string> lines = what_if_records::all_lines();
    char found[17];
    std::snprintf(found, sizeof found, "%016llx",
                  static_cast<unsigned long long>(growth_records::digest(lines)));
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(what_if_records::kWhatIfDigest));
    EXPECT_STREQ(found, expected);
    EXPECT_GT(lines.size(), 4000u);
}

}  // namespace
}  // namespace merivs
