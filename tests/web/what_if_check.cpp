// The what-if records of what_if_records.h, run where this is built (under
// Node.js for the browser edition): exit status 0 when they give the digest
// the native build gives.
#include <cstdio>

#include "web/what_if_records.h"

int main() {
    using namespace merivs;
    const std::vector<std::string> lines = what_if_records::all_lines();
    const auto found = static_cast<unsigned long long>(growth_records::digest(lines));
    const auto expected = static_cast<unsigned long long>(what_if_records::kWhatIfDigest);
    std::printf("%zu lines, digest %016llx\n", lines.size(), found);
    if (found == expected) return 0;
    std::fprintf(stderr, "what_if_check: the digest should be %016llx\n", expected);
    return 1;
}
