#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/what_if_inputs.h"
#include "batch/batch_format.h"
#include "sources/filing_mapping.h"
#include "toolkit/input_error.h"

namespace merivs {

// Whether an input may be one of the SEC's filings.
enum class FilingLookup : std::uint8_t {
    kNone,          // an analysis file or a table
    kByContents,    // an analysis file, unless its contents show a filing source
    kDataSet,       // a Financial Statement Data Set, a folder or its zip
    kCompanyFacts,  // companies' facts, one's JSON or a zip of them
};

// One input named on the command line.
struct BatchInputName {
    std::string_view name;  // "-" is standard input
    bool table = false;     // a CSV table of analyses, not an analysis file
    FilingLookup filings = FilingLookup::kNone;
};

// The inputs in command-line order, a few bytes each, since there may be
// hundreds of thousands of them.
class BatchInputNames {
  public:
    explicit BatchInputNames(const std::vector<std::string>* args = nullptr) : args_(args) {}
    void add(std::size_t arg, bool table, FilingLookup filings = FilingLookup::kNone) {
        arg_index_.push_back(static_cast<std::uint32_t>(arg));
        tables_.push_back(table);
        filings_.push_back(filings);
    }
    std::size_t size() const { return arg_index_.size(); }
    bool empty() const { return arg_index_.empty(); }
    BatchInputName operator[](std::size_t input) const {
        return {(*args_)[arg_index_[input]], tables_[input], filings_[input]};
    }

  private:
    const std::vector<std::string>* args_;
    std::vector<std::uint32_t> arg_index_;
    std::vector<bool> tables_;
    std::vector<FilingLookup> filings_;
};

struct BatchOptions {
    const BatchFormat* format = &batch_formats().front();
    bool crlf = false;      // CR LF line ends instead of LF
    bool explain = false;   // the make-up of the growth rate, and warnings
    bool csv_safe = false;  // text cells a spreadsheet would run as formulas guarded
    unsigned jobs = 0;      // threads; 0 for one per core
    // --set NAME=FIGURE, in order, applied to every analysis before its calculation.
    std::vector<ScenarioSetting> scenario;
    WhatIfOptions what_if;
    // A bad input is written in its place, with its error, and the run goes on.
    bool keep_going = false;
    // The tables' separator, ',' ';' or '\t'; none to find it from each header.
    std::optional<char> separator;
    // The tables' decimal mark, '.' or ','; none to find it from each table's figures.
    std::optional<char> decimal;
    // The forms of the filings analysed.
    std::vector<std::string> forms{kAnnualForms.begin(), kAnnualForms.end()};
    // What standard error says of the options before the run: a figure
    // taken that was likely meant otherwise.
    std::vector<std::string> notices;
    // Pointing into the arguments parsed.
    BatchInputNames inputs;
};

// The arguments after --batch: options and file names in any order, "--"
// ending the options. A name ending in ".csv" (any case) is a table, and so
// is every name after "--input csv" up to an "--input" naming another
// kind; any other name is an analysis file, unless its contents show one of
// the SEC's filings ("--input sec-fsds" says which it is). Throws
// InputError, of the command line.
BatchOptions parse_batch_options(const std::vector<std::string>& args);

}  // namespace merivs
