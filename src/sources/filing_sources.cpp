#include "sources/filing_sources.h"

#include <algorithm>
#include <memory>

#include "sources/financial_data_set.h"
#include "sources/zip_archive.h"
#include "toolkit/failure.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr std::string_view kSubMember = "sub.txt";
constexpr std::string_view kNumMember = "num.txt";
constexpr std::string_view kNotADataSet =
    "not a Financial Statement Data Set: a folder holding sub.txt and num.txt, or their zip";

// The member of `zip` called `name`, at its top or in a folder of it.
std::optional<std::string> member_named(const ZipArchive& zip, std::string_view name) {
    for (const std::string& member : zip.members())
        if (member == name ||
            (member.ends_with(name) && member[member.size() - name.size() - 1] == '/'))
            return member;
    return std::nullopt;
}

std::unique_ptr<ByteInput> opened(ByteInputs& files, const std::string& name) {
    try {
        return files.open(name);
    } catch (const Failure&) {
        return nullptr;
    }
}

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
    explicit HeldInput(const std::string& bytes) : bytes_(bytes) {}
    std::size_t read(char* buffer, std::size_t size) override {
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

std::optional<FilingSourceKind> filing_source_kind(ByteInputs& files, const std::string& name) {
    if (opened(files, name + "/" + std::string(kSubMember))) return FilingSourceKind::kDataSet;
    std::unique_ptr<ByteInput> input = opened(files, name);
    if (!input || !input->length()) return std::nullopt;
    try {
        if (!starts_as_zip(first_bytes(*input, 4))) return std::nullopt;
        input->seek(0);
        const ZipArchive zip(std::move(input));
        if (member_named(zip, kSubMember) && member_named(zip, kNumMember))
            return FilingSourceKind::kDataSet;
    } catch (const Failure&) {
    } catch (const InputError&) {
    }
    return std::nullopt;
}

FilingSet read_filings(ByteInputs& files, const std::string& name, FilingSourceKind kind,
                       std::span<const std::string> forms, unsigned threads) {
    (void)kind;
    FilingSet set;
    set.accession_column = "adsh";
    std::vector<FiledReport> reports;
    if (std::unique_ptr<ByteInput> sub = opened(files, name + "/" + std::string(kSubMember))) {
        const std::unique_ptr<ByteInput> num = files.open(name + "/" + std::string(kNumMember));
        reports = read_financial_data_set(*sub, *num, forms, threads);
    } else {
        std::unique_ptr<ByteInput> input = files.open(name);
        if (!input->length()) throw InputError(0, std::string(kNotADataSet));
        ZipArchive zip(std::move(input));
        const std::optional<std::string> sub_member = member_named(zip, kSubMember);
        const std::optional<std::string> num_member = member_named(zip, kNumMember);
        if (!sub_member || !num_member) throw InputError(0, std::string(kNotADataSet));
        // One member is read at a time: the submissions are kept, then the numbers streamed.
        std::string submissions;
        {
            const std::unique_ptr<ByteInput> member = zip.open(*sub_member);
            char buffer[1 << 16];
            for (std::size_t got; (got = member->read(buffer, sizeof buffer)) != 0;)
                submissions.append(buffer, got);
        }
        HeldInput held(submissions);
        const std::unique_ptr<ByteInput> num = zip.open(*num_member);
        reports = read_financial_data_set(held, *num, forms, threads);
    }
    set.analyses.reserve(reports.size());
    for (const FiledReport& report : reports)
        set.analyses.push_back(analyse_filing(report, set.accession_column));
    return set;
}

}  // namespace merivs
