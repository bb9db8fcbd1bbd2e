#include "analysis/analysis_data.h"

#include <algorithm>
#include <cmath>

namespace merivs {

AnalysisData::AnalysisData() {
    recreate_tables(kInitialTableBound);
}

void AnalysisData::set_category_count(float count) {
    category_count_ = count;
    recreate_tables(std::max(category_limit(*this), 1));
}

void AnalysisData::recreate_tables(int bound) {
    const auto entries = static_cast<std::size_t>(bound) + 1;
    // A table's own size is kept and zeroed in line: a screening run sets the
    // same count on every row, where assign's out-of-line fill costs more.
    for (auto* table : {&debt, &interest_rate, &debt_to_equity, &spread, &leverage_term}) {
        if (table->size() == entries) {
            std::fill(table->begin(), table->end(), 0.0f);
        } else {
            table->assign(entries, 0.0f);
        }
    }
}

void init_analysis_data(AnalysisData& data) {
    data = AnalysisData{};
}

int category_limit(const AnalysisData& data) {
    // nearbyint under the default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(data.category_count()));
}

char category_letter(int category) {
    return static_cast<char>('A' - 1 + category);
}

}  // namespace merivs
