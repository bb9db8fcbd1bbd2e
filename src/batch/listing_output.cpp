/*
 * Renders one batch item either as readable report text or as the disk report's raw bytes. For the
 * text, the report is printed into memory and the explanation, provenance and what-if views are
 * appended to it. Line ends and then the character set are converted once, over the whole text, so
 * each appended piece must be in the report's code page, not UTF-8.
 */
#include "batch/listing_output.h"

#include <string_view>

#include "analysis/growth_breakdown.h"
#include "batch/batch_item.h"
#include "batch/explanation_text.h"
#include "batch/filing_provenance.h"
#include "reports/disk_report.h"
#include "reports/report_pages.h"
#include "reports/what_if_views.h"
#include "toolkit/cp437.h"
#include "toolkit/devices.h"
#include "toolkit/printer_stream.h"

namespace merivs {

namespace {

// A printer that keeps what it is sent.
class ListingPort : public PrinterPort {
  public:
    void write(std::string_view bytes) override { listing_ += bytes; }
    void finish() override {}
    const std::string& listing() const { return listing_; }

  private:
    std::string listing_;
};

// Each line end of `text`, LF or CR LF, as CR LF or LF.
std::string with_line_ends(std::string_view text, bool crlf) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped only before an LF, and the LF step puts it back if wanted, so "a\r\nb\n"
        // becomes "a\r\nb\r\n" with `crlf`, never a doubled CR. A lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && crlf) converted += '\r';
        converted += text[i];
    }
    return converted;
}

// The titles as the report shows them.
ReportTitles report_titles(const ReportTitles& titles) {
    ReportTitles shown;
    for (const TitleField& field : kTitleFields)
        shown.*field.text = cp437::text_from_utf8(titles.*field.text);
    return shown;
}

}  // namespace

std::string listing_output(const BatchItem& item, bool explain, bool crlf,
                           const WhatIfOptions& what_if) {
    ListingPort port;
    PrinterStream printer(port);
    print_report_lines(printer, item.data, report_titles(item.titles));
    // Finished before the listing is copied, so that nothing sent at the end is missed.
    printer.finish();
    std::string listing = port.listing();
    if (explain) listing += explanation_text(item.data, break_down_growth(item.data));
    if (explain && item.filing != nullptr) listing += provenance_text(*item.filing);
    listing += what_if_listing(item.data, what_if);
    return cp437::text_to_utf8(with_line_ends(listing, crlf));
}

std::string disk_output(const BatchItem& item) {
    return report_file_bytes(item.data, report_titles(item.titles));
}

}  // namespace merivs
