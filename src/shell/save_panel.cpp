/*
 * Writes the kept analysis back to its file, asking the user what to do when the file has changed
 * since it was read. The first attempt leaves a changed file alone; the answer then reloads it,
 * tries again with overwriting, or gives up. The result is true only after a write that succeeded,
 * so a reload counts as not saved.
 */
#include "shell/save_panel.h"

#include <string>
#include <string_view>

#include "analysis/growth.h"
#include "analysis/kept_analysis.h"
#include "shell/app.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/notice_panel.h"
#include "toolkit/printable_text.h"

namespace merivs {

namespace {

constexpr std::string_view kFooter = "ANALYSIS FILE";

enum class ChangedFileChoice { kReload, kSaveOver, kKeepEditing };

ChangedFileChoice ask_about_changed_file(App& app) {
    draw_notice_panel(app.console, app.colors,
                      printable_text(app.kept->path) + " changed since it was read.",
                      "R reload, O save over it, ESC keep editing", kFooter);
    // Other keys are ignored, so the panel stays until one of the three choices is made.
    for (;;) {
        const std::string key = keys::upper(app.console.wait_key());
        if (key == "R") return ChangedFileChoice::kReload;
        if (key == "O") return ChangedFileChoice::kSaveOver;
        if (key == keys::kEscape) return ChangedFileChoice::kKeepEditing;
    }
}

std::string failure_text(const std::string& path, const Failure& failure) {
    if (failure.what() == std::string_view(failure::kReadOnly))
        return printable_text(path) + " is read-only";
    return printable_text(path) + " is not saved: " + failure.what();
}

// The record takes the file's figures and titles, as at start-up.
void reload(App& app) {
    KeptAnalysis& kept = *app.kept;
    std::string refusal;
    try {
        reload_analysis(app.console.files(), kept);
    } catch (const Failure& failure) {
        refusal = failure.what();
    } catch (const InputError& error) {
        refusal = error.line() > 0 ? "line " + std::to_string(error.line()) + ": " + error.what()
                                   : error.what();
    }
    // A refused reload returns before the screen titles and the computed data are touched.
    if (!refusal.empty()) {
        show_notice_panel(
            app.console, app.colors,
            printable_text(kept.path) + " is not reloaded: " + printable_text(refusal), kFooter);
        return;
    }
    app.titles = screen_titles(kept.titles);
    // The old results are cleared first, so they cannot linger when the file has no figures or its
    // growth cannot be computed.
    init_analysis_data(app.data);
    if (!kept.typed) return;
    // The growth is computed on a copy, which leaves the kept figures as they were read.
    AnalysisData computed = *kept.typed;
    if (compute_growth(computed) == GrowthOutcome::kComputed) app.data = std::move(computed);
}

}  // namespace

// The app must hold a kept analysis, since it is dereferenced unchecked. Without typed figures
// nothing is written and no panel appears.
bool save_analysis(App& app) {
    KeptAnalysis& kept = *app.kept;
    if (!kept.typed) return false;
    FileStore::IfChanged if_changed = FileStore::IfChanged::kKeep;
    for (;;) {
        try {
            if (write_analysis(app.console.files(), kept, if_changed)) return true;
        } catch (const Failure& failure) {
            show_notice_panel(app.console, app.colors, failure_text(kept.path, failure), kFooter);
            return false;
        }
        switch (ask_about_changed_file(app)) {
            case ChangedFileChoice::kReload:
                reload(app);
                return false;
            case ChangedFileChoice::kSaveOver:
                if_changed = FileStore::IfChanged::kOverwrite;
                // This leaves only the switch; the loop then writes again, now in overwriting
                // mode.
                break;
            case ChangedFileChoice::kKeepEditing:
                return false;
        }
    }
}

}  // namespace merivs
