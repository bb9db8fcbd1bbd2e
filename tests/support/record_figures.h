#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"

namespace merivs::testing {

// Every figure of `got` as in `want`, bit for bit: the category count, each
// figure of the figure table, and every entry of each per-category table.
inline void expect_same_figures(const AnalysisData& got, const AnalysisData& want) {
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    EXPECT_EQ(bits(got.category_count()), bits(want.category_count()));
    for (const ScalarField& field : kScalarFields)
        EXPECT_EQ(bits(got.*field.member), bits(want.*field.member))
            << field.name << ": " << got.*field.member << " for " << want.*field.member;
    for (const CategoryField& field : kCategoryFields) {
        ASSERT_EQ((got.*field.table).size(), (want.*field.table).size()) << field.name;
        for (std::size_t i = 0; i < (want.*field.table).size(); ++i)
            EXPECT_EQ(bits((got.*field.table)[i]), bits((want.*field.table)[i]))
                << field.name << " entry " << i;
    }
}

}  // namespace merivs::testing
