/*
 * Tells which kind of SEC data an input holds and turns it into analyses. Detection opens the
 * input, looks at its first bytes and, for a zip, at its member names, and gives nothing where
 * that fails; reading opens the input afresh and throws instead. Both kinds end at analyse_filing:
 * the reports of a data set are first gathered in one list, while company facts are analysed one
 * JSON text at a time. The accession column is set before any report is analysed, since each
 * analysis is given it.
 */
#include "sources/filing_sources.h"

#include <algorithm>
#include <memory>

#include "sources/company_facts.h"
#include "sources/financial_data_set.h"
#include "sources/zip_archive.h"
#include "toolkit/failure.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr std::string_view kSubMember = "sub.txt";
constexpr std::string_view kNumMember = "num.txt";
constexpr std::string_view kJsonMember = ".json";
constexpr std::string_view kNotCompanyFacts =
    "not company facts: a company's JSON, or a zip of them";
constexpr std::string_view kNotADataSet =
    "not a Financial Statement Data Set: a folder holding sub.txt and num.txt, or their zip";

// The member of `zip` called `name`, at its top or in a folder of it.
std::optional<std::string> member_named(const ZipArchive& zip, std::string_view name) {
    // Equality is tested first, so in the second test the member is longer than `name` and has a
    // character before the suffix. The slash keeps out names that merely end alike:
    // "2024q1/sub.txt" matches sub.txt, "oldsub.txt" does not.
    for (const std::string& member : zip.members())
        if (member == name ||
            (member.ends_with(name) && member[member.size() - name.size() - 1] == '/'))
            return member;
    return std::nullopt;
}

// A Failure to open becomes null, so that callers can probe for a file; any other exception passes
// through.
std::unique_ptr<ByteInput> opened(ByteInputs& files, const std::string& name) {
    try {
        return files.open(name);
    } catch (const Failure&) {
        return nullptr;
    }
}

bool any_json(const ZipArchive& zip) {
    return std::any_of(zip.members().begin(), zip.members().end(),
                       [](const std::string& member) { return member.ends_with(kJsonMember); });
}

// The whole of an input.
std::string read_whole(ByteInput& input) {
    std::string bytes;
    char buffer[1 << 16];
    // A read may give less than the buffer holds; only a read of 0 bytes ends the loop.
    for (std::size_t got; (got = input.read(buffer, sizeof buffer)) != 0;)
        bytes.append(buffer, got);
    return bytes;
}

// Whether `bytes` begin as a JSON object, after any blanks.
bool starts_as_json(std::string_view bytes) {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

// Reads on after a short read until `count` bytes are in hand or the input ends: 64 asked of a
// 10-byte input gives 10. The input is left after them, so the caller must seek back or put them
// in front of the rest.
std::string first_bytes(ByteInput& input, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const std::size_t read = input.read(bytes.data() + got, count - got);
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

// Bytes held in memory, read as an input.
class HeldInput : public ByteInput {
  public:
    // Keeps a reference, not a copy: the string must outlive this object and stay unchanged while
    // it is read.
    explicit HeldInput(const std::string& bytes) : bytes_(bytes) {}
    std::size_t read(char* buffer, std::size_t size) override {
        // at_ never passes the size, so the difference cannot wrap; once all is read the count is
        // 0, which marks the end.
        const std::size_t count = std::min(size, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, count, buffer);
        at_ += count;
        return count;
    }
    bool rereadable() const override { return true; }

  private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

bool may_be_filing(std::string_view bytes) {
    return starts_as_zip(bytes) || starts_as_json(bytes);
}

std::optional<FilingSourceKind> filing_source_kind(ByteInputs& files, const std::string& name) {
    if (opened(files, name + "/" + std::string(kSubMember))) return FilingSourceKind::kDataSet;
    std::unique_ptr<ByteInput> input = opened(files, name);
    if (!input || !input->length()) return std::nullopt;
    // From here on a Failure or InputError, as from a zip that cannot be read, only means that the
    // kind is unknown.
    try {
        // Blanks count towards the 64 bytes: a brace after 63 of them is still seen, one after 64
        // is not.
        const std::string start = first_bytes(*input, 64);
        if (starts_as_json(start)) return FilingSourceKind::kCompanyFacts;
        if (!starts_as_zip(start)) return std::nullopt;
        // The first bytes are already consumed, and the archive must get its input from the
        // beginning.
        input->seek(0);
        const ZipArchive zip(std::move(input));
        // Asked before any_json, so a zip holding both tables and some JSON as well is a data set.
        if (member_named(zip, kSubMember) && member_named(zip, kNumMember))
            return FilingSourceKind::kDataSet;
        if (any_json(zip)) return FilingSourceKind::kCompanyFacts;
    } catch (const Failure&) {
    } catch (const InputError&) {
    }
    return std::nullopt;
}

namespace {

std::vector<FiledReport> read_data_set(ByteInputs& files, const std::string& name,
                                       std::span<const std::string> forms, unsigned threads) {
    if (std::unique_ptr<ByteInput> sub = opened(files, name + "/" + std::string(kSubMember))) {
        // Opened directly, not probed: once sub.txt is there, a Failure to open num.txt must reach
        // the caller.
        const std::unique_ptr<ByteInput> num = files.open(name + "/" + std::string(kNumMember));
        return read_financial_data_set(*sub, *num, forms, threads);
    }
    std::unique_ptr<ByteInput> input = files.open(name);
    if (!input->length()) throw InputError(0, std::string(kNotADataSet));
    ZipArchive zip(std::move(input));
    const std::optional<std::string> sub_member = member_named(zip, kSubMember);
    const std::optional<std::string> num_member = member_named(zip, kNumMember);
    if (!sub_member || !num_member) throw InputError(0, std::string(kNotADataSet));
    // One member is read at a time: the submissions are kept, then the numbers streamed.
    const std::string submissions = read_whole(*zip.open(*sub_member));
    HeldInput held(submissions);
    const std::unique_ptr<ByteInput> num = zip.open(*num_member);
    return read_financial_data_set(held, *num, forms, threads);
}

// A company's facts, or a zip of many read member by member, each
// company's reports made analyses before the next is read.
void read_facts(ByteInputs& files, const std::string& name, std::span<const std::string> forms,
                FilingSet& set) {
    // The reports live for one call only; what stays in `set` is their analyses. `shown` goes
    // before an error's text: nothing for a lone JSON, "a.json: " for the member a.json. The error
    // also leaves read_filings, so one refused member ends the whole read.
    const auto analyse = [&](const std::string& json, const std::string& shown) {
        std::vector<FiledReport> reports;
        try {
            reports = read_company_facts(json, forms);
        } catch (const InputError& error) {
            throw InputError(0, shown + error.what());
        }
        for (const FiledReport& report : reports)
            set.analyses.push_back(analyse_filing(report, set.accession_column));
    };
    std::unique_ptr<ByteInput> input = files.open(name);
    const std::string start = first_bytes(*input, 4);
    if (!starts_as_zip(start)) {
        // The 4 bytes taken to look for a zip are put back in front by hand, so plain JSON needs
        // neither a length nor a seek.
        analyse(start + read_whole(*input), "");
        return;
    }
    if (!input->length()) throw InputError(0, std::string(kNotCompanyFacts));
    input->seek(0);
    ZipArchive zip(std::move(input));
    if (!any_json(zip)) throw InputError(0, std::string(kNotCompanyFacts));
    for (const std::string& member : zip.members())
        if (member.ends_with(kJsonMember)) analyse(read_whole(*zip.open(member)), member + ": ");
}

}  // namespace

// `threads` goes to the data set reader alone; company facts are read without a thread count.
FilingSet read_filings(ByteInputs& files, const std::string& name, FilingSourceKind kind,
                       std::span<const std::string> forms, unsigned threads) {
    FilingSet set;
    switch (kind) {
        case FilingSourceKind::kDataSet: {
            set.accession_column = "adsh";
            const std::vector<FiledReport> reports = read_data_set(files, name, forms, threads);
            set.analyses.reserve(reports.size());
            for (const FiledReport& report : reports)
                set.analyses.push_back(analyse_filing(report, set.accession_column));
            break;
        }
        case FilingSourceKind::kCompanyFacts:
            set.accession_column = "accn";
            read_facts(files, name, forms, set);
            break;
    }
    return set;
}

}  // namespace merivs
