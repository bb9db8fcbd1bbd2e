#pragma once

#include <string_view>
#include <vector>

namespace merivs {

// A file that comes inside the program: an information or help page.
struct BundledPage {
    std::string_view name;
    std::string_view bytes;
};

// Every file of the data folder, as the build found it.
const std::vector<BundledPage>& bundled_pages();

}  // namespace merivs
