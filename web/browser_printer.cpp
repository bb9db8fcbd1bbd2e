/*
 * Hands the bytes gathered by write to the page as one job, skipping empty jobs, then clears them.
 */
#include "browser_printer.h"

#include <emscripten.h>

EM_JS(void, merivs_page_print, (const char* bytes, int size),
      { Module.merivsPage.print(HEAPU8.slice(bytes, bytes + size)); });

namespace merivs {

void BrowserPrinterPort::finish() {
    if (job_.empty()) return;
    merivs_page_print(job_.data(), static_cast<int>(job_.size()));
    job_.clear();
}

}  // namespace merivs
