#include "toolkit/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

std::string json_string(std::string_view text) {
    std::string out;
    JsonWriter(out, 0, JsonWriter::Layout::kOneLine).string(text);
    return out;
}

TEST(JsonWriter, StringsAreEscapedWhereJsonNeedsIt) {
    const struct {
        std::string_view text;
        std::string_view json;
    } cases[] = {
        {"", R"("")"},
        {"Acme Ltd, 2024 ~", R"("Acme Ltd, 2024 ~")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"tab\there\x01", R"("tab\u0009here\u0001")"},
        {"\x7f", "\"\x7f\""},
        // UTF-8 goes out as it is, within and between plain runs; a byte
        // that is not UTF-8 becomes U+FFFD.
        {"Caf\xc3\xa9 \xe2\x98\xba!", "\"Caf\xc3\xa9 \xe2\x98\xba!\""},
        {"a\xff"
         "b",
         "\"a\xef\xbf\xbd"
         "b\""},
        {"\xc3", "\"\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace merivs
