#include "toolkit/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

TEST(PrintableText, ControlsAreEscapedAndEveryOtherCharacterKept) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"a\x1b]2;owned\x07z", "a\\x1B]2;owned\\x07z"},
        {"\x7f", "\\x7F"},
        // C1 in UTF-8: CSI, and the ends of the range.
        {"\xc2\x9b"
         "2J",
         "\\xC2\\x9B2J"},
        {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},
        // Just past C1, and characters whose later bytes are 0x80 .. 0x9F.
        {"\xc2\xa0", "\xc2\xa0"},
        {"Bj\xc3\xb8rn \xe2\x80\x93 S\xc3\xb8n", "Bj\xc3\xb8rn \xe2\x80\x93 S\xc3\xb8n"},
        {"\xc2", "\xc2"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace merivs
