// The growth records of growth_records.h, run where this is built (under
// Node.js for the browser edition): exit status 0 when they give the digest
// the native build gives. With --lines, every line is printed too.
#include <cstdio>
#include <cstring>

#include "web/growth_records.h"

int main(int argc, char** argv) {
    using namespace merivs::growth_records;
    const std::vector<std::string> lines = all_lines();
    if (argc > 1 && std::strcmp(argv[1], "--lines") == 0)
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    const auto found = static_cast<unsigned long long>(digest(lines));
    const auto expected = static_cast<unsigned long long>(kGrowthDigest);
    std::printf("%zu lines, digest %016llx\n", lines.size(), found);
    if (found == expected) return 0;
    std::fprintf(stderr, "growth_check: the digest should be %016llx\n", expected);
    return 1;
}
