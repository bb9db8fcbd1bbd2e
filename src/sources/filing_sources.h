#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/filing_analysis.h"
#include "toolkit/byte_streams.h"

namespace merivs {

// The SEC's forms of filings that batch mode reads.
enum class FilingSourceKind {
    kDataSet,       // a quarter's Financial Statement Data Set: a folder, or its zip
    kCompanyFacts,  // a company's facts (its JSON), or the zip of every company's
};

// Which of them `name` is, by its contents: a folder holding sub.txt, a
// zip holding sub.txt and num.txt, JSON, or a zip holding JSON files;
// nothing for any other input.
std::optional<FilingSourceKind> filing_source_kind(ByteInputs& files, const std::string& name);

// Whether an input that begins with `bytes` may be one of them: a zip, or JSON.
bool may_be_filing(std::string_view bytes);

// The analyses one source gives, in its order.
struct FilingSet {
    std::string_view accession_column;  // "adsh" or "accn"
    std::vector<FilingAnalysis> analyses;
};

// Reads `name` as `kind`: the annual reports of `forms`, each made an
// analysis by the mapping. Throws InputError where it cannot be read or
// is not of that kind, and Failure where a file fails.
FilingSet read_filings(ByteInputs& files, const std::string& name, FilingSourceKind kind,
                       std::span<const std::string> forms, unsigned threads);

}  // namespace merivs
