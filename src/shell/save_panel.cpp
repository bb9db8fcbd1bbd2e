#include "shell/save_panel.h"

#include <string_view>

#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/notice_panel.h"
#include "toolkit/printable_text.h"

namespace merivs {

namespace {

constexpr std::string_view kFooter = "ANALYSIS FILE";

}  // namespace

bool save_analysis(Console& console, const UserColors& colors, KeptAnalysis& kept) {
    if (!kept.typed) return false;
    try {
        write_analysis(console.files(), kept);
    } catch (const Failure& failure) {
        show_notice_panel(console, colors,
                          printable_text(kept.path) + " is not saved: " + failure.what(), kFooter);
        return false;
    }
    return true;
}

}  // namespace merivs
