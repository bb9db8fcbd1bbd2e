// Any bytes as a quarter's sub.txt and num.txt (split at the first form
// feed) and as a company's facts: reading them either throws InputError or
// gives analyses that each have a reason or figures data entry accepts.
// Any other exception escapes and is a crash for libFuzzer.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figure_limits.h"
#include "fuzz_check.h"
#include "sources/filing_sources.h"
#include "support/batch_harness.h"

namespace {

using merivs::fuzz::check;

void read(const std::map<std::string, std::string>& files, const std::string& name,
          merivs::FilingSourceKind kind) {
    merivs::testing::MemoryBatchFiles memory(files, 61);
    const std::vector<std::string> forms{"10-K", "20-F"};
    merivs::FilingSet set;
    try {
        set = merivs::read_filings(memory, name, kind, forms, 2);
    } catch (const merivs::InputError&) {
        return;
    }
    for (const merivs::FilingAnalysis& filing : set.analyses) {
        if (!filing.error.empty()) continue;
        const merivs::AnalysisData& data = filing.analysis.data;
        for (const float amount : {data.equity, data.dividends, data.earnings_after_dividends,
                                   data.beginning_assets, data.ebit})
            check(!merivs::amount_refused(std::fabs(amount)), "an amount within the limit");
        check(!merivs::rate_refused(data.tax_rate), "a tax rate not above 1");
        for (const merivs::Category c : data.categories()) {
            check(!merivs::amount_refused(std::fabs(data.debt[c.index()])),
                  "a debt within the limit");
            check(!merivs::rate_refused(data.interest_rate[c.index()]), "a rate not above 1");
        }
        check(filing.cells.size() == merivs::filing_columns(set.accession_column).size(),
              "a cell per column");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\f');
    const std::string sub(bytes.substr(0, split));
    const std::string num(split == std::string_view::npos ? "" : bytes.substr(split + 1));
    read({{"q/sub.txt", sub}, {"q/num.txt", num}}, "q", merivs::FilingSourceKind::kDataSet);
    read({{"c.json", std::string(bytes)}}, "c.json", merivs::FilingSourceKind::kCompanyFacts);
    return 0;
}
