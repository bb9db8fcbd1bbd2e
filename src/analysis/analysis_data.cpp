#include "analysis/analysis_data.h"

#include <cmath>

namespace merivs {

namespace {
void recreate_tables(AnalysisData& data, int bound) {
    const auto entries = static_cast<std::size_t>(bound) + 1;
    for (auto* table :
         {&data.debt, &data.interest_rate, &data.debt_to_equity, &data.spread, &data.leverage_term})
        table->assign(entries, 0.0f);
}
}  // namespace

void init_analysis_data(AnalysisData& data) {
    data = AnalysisData{};
    recreate_tables(data, AnalysisData::kInitialTableBound);
}

void resize_category_tables(AnalysisData& data) {
    recreate_tables(data, category_limit(data));
}

int category_limit(const AnalysisData& data) {
    // nearbyint under the default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(data.category_count));
}

char category_letter(int category) {
    return static_cast<char>('A' - 1 + category);
}

}  // namespace merivs
