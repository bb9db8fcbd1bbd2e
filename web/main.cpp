// The browser edition: the program's screens over the page's screen,
// keyboard, printer and files.
#include <emscripten.h>

#include <exception>
#include <string>

#include "browser_file_store.h"
#include "browser_printer.h"
#include "browser_terminal.h"
#include "page_analysis.h"
#include "page_explore.h"
#include "page_menu.h"
#include "shell/app.h"
#include "shell/program.h"
#include "toolkit/console.h"

EM_JS(void, merivs_page_ended, (int status, const char* fault),
      { Module.merivsPage.ended(status, fault ? UTF8ToString(fault) : ""); });

namespace {

// The one file the browser keeps between visits.
constexpr const char* kSettingsFile = "merivs.cfg";

// The page's arguments after the program name, as one text ("M" frames the title area).
std::string command_tail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

}  // namespace

int main(int argc, char** argv) {
    merivs::BrowserTerminal terminal;
    merivs::BrowserPrinterPort printer;
    merivs::BrowserFileStore files(kSettingsFile);
    merivs::Console console(terminal, terminal, printer, files);
    merivs::describe_menu_to_page();
    merivs::App app(console, command_tail(argc, argv));
    app.settings_path = kSettingsFile;
    merivs::open_page_analysis(app);
    merivs::describe_explore_to_page(app);
    int status = 1;
    try {
        status = merivs::run_program(app);
    } catch (const std::exception& fault) {
        // A fault of the program itself: the page says so.
        merivs_page_ended(1, fault.what());
        return 1;
    }
    merivs_page_ended(status, nullptr);
    return status;
}
