#pragma once

#include <string>
#include <string_view>

#include "toolkit/devices.h"

namespace merivs {

// The printer in the browser: each print job's bytes go to the page, which
// opens the print dialog on the listing and offers the bytes as a download.
class BrowserPrinterPort : public PrinterPort {
  public:
    void write(std::string_view bytes) override { job_.append(bytes); }
    void finish() override;

  private:
    std::string job_;
};

}  // namespace merivs
