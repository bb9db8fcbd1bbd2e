/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions, including
 * characters that the code page does not have.
 */
#include "toolkit/cp437.h"

#include <gtest/gtest.h>

namespace merivs {
namespace {

TEST(Cp437Test, KnownGlyphs) {
    EXPECT_EQ(cp437::to_utf8(0), " ");
    EXPECT_EQ(cp437::to_utf8(1), "\u263A");
    EXPECT_EQ(cp437::to_utf8(31), "\u25BC");
    EXPECT_EQ(cp437::to_utf8('A'), "A");
    EXPECT_EQ(cp437::to_utf8(127), "\u2302");
    EXPECT_EQ(cp437::to_utf8(130), "\u00E9");
    EXPECT_EQ(cp437::to_utf8(196), "\u2500");
    EXPECT_EQ(cp437::to_utf8(219), "\u2588");
    EXPECT_EQ(cp437::to_utf8(255), "\u00A0");
}

// Zero is left out because it displays as a space, like byte 32, and a space must map back to 32.
TEST(Cp437Test, EveryByteButZeroRoundTrips) {
    for (int code = 1; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(cp437::from_unicode(cp437::to_unicode(byte)), byte) << code;
    }
    EXPECT_EQ(cp437::from_unicode(U' '), 32);
}

TEST(Cp437Test, CharactersOutsideTheCodePage) {
    EXPECT_FALSE(cp437::from_unicode(U'\u20AC'));
    EXPECT_FALSE(cp437::from_unicode(U'\U0001F600'));
    // 0x110000 is one past the last Unicode code point, so it must be refused without being looked
    // up as a character.
    EXPECT_FALSE(cp437::from_unicode(0x110000));
}

}  // namespace
}  // namespace merivs
