/*
 * Checks that encode and next_code_point agree on both sides of each change in UTF-8 length, and
 * that malformed bytes are refused.
 */
#include "toolkit/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

TEST(Utf8, EncodesAndDecodesAtEveryLengthBoundary) {
    const struct {
        char32_t code_point;
        std::string bytes;
    } cases[] = {
        {0x24, "\x24"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::encode(c.code_point).text(), c.bytes);
        std::size_t pos = 0;
        EXPECT_EQ(utf8::next_code_point(c.bytes, pos), c.code_point);
        EXPECT_EQ(pos, c.bytes.size());
    }
}

TEST(Utf8, RefusesWhatIsNotWellFormed) {
    // In order: overlong slashes in two and three bytes, a surrogate, a value above 0x10FFFF, a
    // lone continuation byte, a sequence cut short and a byte UTF-8 does not use. Each refusal
    // advances pos by one byte, so decoding can resume.
    for (const std::string bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                    "\x80", "\xE2\x82", "\xFF"}) {
        std::size_t pos = 0;
        EXPECT_EQ(utf8::next_code_point(bytes, pos), std::nullopt) << bytes;
        EXPECT_EQ(pos, 1u);
    }
}

}  // namespace
}  // namespace merivs
