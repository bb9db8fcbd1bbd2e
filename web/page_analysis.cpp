#include "page_analysis.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "analysis/kept_analysis.h"
#include "browser_file_store.h"
#include "shell/app.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/input_error.h"
#include "toolkit/printable_text.h"

// The file the visitor chose with Open, taken once: its size (-1 for none),
// then its name and bytes.
EM_JS(int, merivs_page_opened_size, (), { return Module.merivsPage.openedSize(); });
EM_JS(void, merivs_page_opened_copy, (char* name, int name_room, char* bytes), {
    const opened = Module.merivsPage.takeOpened();
    stringToUTF8(opened.name, name, name_room);
    HEAPU8.set(opened.bytes, bytes);
});
EM_JS(void, merivs_page_open_refused, (const char* message),
      { Module.merivsPage.openRefused(UTF8ToString(message)); });
EM_JS(void, merivs_page_offer_download, (const char* name, const char* bytes, int size),
      { Module.merivsPage.offerAnalysis(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, merivs_page_kept_company, (const char* name),
      { Module.merivsPage.keptCompany(UTF8ToString(name)); });

namespace merivs {

namespace {

// Where the page keeps the analysis, in local storage.
constexpr const char* kAnalysisFile = "analysis.txt";
constexpr int kNameRoom = 1024;

struct OpenedFile {
    std::string name;
    std::string bytes;
};

std::optional<OpenedFile> take_opened_file() {
    const int size = merivs_page_opened_size();
    if (size < 0) return std::nullopt;
    OpenedFile file{std::string(kNameRoom, '\0'),
                    std::string(static_cast<std::size_t>(size), '\0')};
    merivs_page_opened_copy(file.name.data(), kNameRoom, file.bytes.data());
    file.name.resize(file.name.find('\0'));
    return file;
}

// Batch mode's message for an input error: "NAME:LINE: what is wrong".
std::string refusal(const std::string& name, const InputError& error) {
    std::string text = printable_text(name);
    if (error.line() > 0) text += ":" + std::to_string(error.line());
    return text + ": " + printable_text(error.what());
}

}  // namespace

void open_page_analysis(App& app) {
    if (const std::optional<OpenedFile> opened = take_opened_file()) {
        try {
            read_kept_analysis(opened->bytes);
            app.console.files().replace_by_renaming(kAnalysisFile, opened->bytes, std::nullopt,
                                                    FileStore::IfChanged::kOverwrite);
        } catch (const InputError& error) {
            merivs_page_open_refused(refusal(opened->name, error).c_str());
        } catch (const Failure& failure) {
            merivs_page_open_refused(
                (printable_text(opened->name) + ": cannot keep it: " + failure.what()).c_str());
        }
    }
    // Every confirmed entry is kept, so that a reload comes back to it.
    app.kept = KeptAnalysis{kAnalysisFile, std::nullopt, {}, {}, FileVersion{}};
    if (!kept_browser_file(kAnalysisFile)) return;
    const VersionedBytes kept =
        app.console.files().read_versioned(kAnalysisFile, FileStore::kWhole);
    app.kept->version = kept.version;
    try {
        AnalysisFile file = read_kept_analysis(kept.bytes);
        app.titles = screen_titles(file.titles);
        app.kept = KeptAnalysis{kAnalysisFile, std::move(file.data), std::move(file.titles),
                                kept.bytes, kept.version};
    } catch (const InputError&) {
        // Kept by an older edition that read it otherwise: the run starts without it.
    }
}

}  // namespace merivs

// The page's Save button: the kept analysis offered for download under its
// company's name.
extern "C" EMSCRIPTEN_KEEPALIVE void merivs_offer_analysis() {
    const std::optional<std::string> kept = merivs::kept_browser_file(merivs::kAnalysisFile);
    if (!kept) return;
    std::string name = "analysis.txt";
    try {
        name =
            merivs::analysis_download_name(merivs::read_kept_analysis(*kept).titles.company_name);
    } catch (const merivs::InputError&) {
        // A kept file that does not read is offered under the plain name.
    }
    merivs_page_offer_download(name.c_str(), kept->data(), static_cast<int>(kept->size()));
}

// The company the kept analysis is of, for the page's New to name when it
// asks before discarding it: "" for a kept analysis without a company name
// or one that does not read.
extern "C" EMSCRIPTEN_KEEPALIVE void merivs_describe_kept_company() {
    std::string name;
    if (const std::optional<std::string> kept = merivs::kept_browser_file(merivs::kAnalysisFile)) {
        try {
            name = merivs::read_kept_analysis(*kept).titles.company_name;
        } catch (const merivs::InputError&) {
            // Named by no company, as one without a name.
        }
    }
    merivs_page_kept_company(name.c_str());
}
