/*
 * Feeds byte strings to a KeyDecoder and compares the keys that come out. The table of cases goes
 * through a helper that feeds all the bytes at once at time 0; the tests after it split the input
 * over several feeds, to show what the decoder remembers between them. Time is a plain number
 * handed to feed and expire, so deadlines are tested without waiting.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/keys.h"

namespace merivs {
namespace {

using keys::extended;

// Takes keys until the decoder has none ready, so a second call returns just what later bytes
// produced.
std::vector<std::string> drain(KeyDecoder& decoder) {
    std::vector<std::string> out;
    while (auto key = decoder.next_key()) out.push_back(*key);
    return out;
}

// No expire follows the feed, so an ESC that ends the bytes would stay pending and be absent from
// the result.
std::vector<std::string> decode(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes, 0);
    return drain(decoder);
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

class SequenceTest : public ::testing::TestWithParam<Case> {};

TEST_P(SequenceTest, DecodesToKeys) {
    EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

// The expected keys also fix where one key ends and the next begins. In "\r\n\n\r\r" the first CR
// LF pair is one ENTER and the three bytes left give one each, four in all. In the malformed UTF-8
// case the "(" that cuts off \xc3 is kept as a key, while the stray, overlong and surrogate bytes
// vanish.
const Case kCases[] = {
    {"CsiCursor",
     "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft, keys::kHome, keys::kEnd}},
    {"Ss3Cursor",
     "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft, keys::kHome, keys::kEnd}},
    {"Vt220Keys",
     "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
     {keys::kHome, keys::kInsert, keys::kDelete, keys::kEnd, keys::kPageUp, keys::kPageDown,
      keys::kHome, keys::kEnd}},
    {"Vt220FunctionKeys",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
     "\x1b[24~",
     {extended(59), extended(60), extended(61), extended(62), extended(63), extended(64),
      extended(65), extended(66), extended(67), extended(68), extended(133), extended(134)}},
    {"Ss3FunctionKeys",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {extended(59), extended(60), extended(61), extended(62)}},
    {"LinuxFunctionKeys",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {extended(59), extended(60), extended(61), extended(62), extended(63)}},
    {"ModifiersIgnored",
     "\x1b[1;5A\x1b[5;2~\x1b[1;3P\x1b[1;2F",
     {keys::kUp, keys::kPageUp, extended(59), keys::kEnd}},
    {"UnknownSequencesSwallowed",
     "a\x1b[200~\x1b[?1;2c\x1b[99~\x1b[1;2Z\x1bOZ\x1b[[Zb",
     {"a", "b"}},
    {"TwoByteEscapeSwallowed", "\x1bxy", {"y"}},
    {"ControlByteCutsSequence", "\x1b[1\rq", {keys::kEnter, "q"}},
    {"EnterFromCrOrLf", "\r\n\n\r\r", {keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}},
    {"BackspaceAndCtrlC",
     std::string("\x7f\x08\x03\t", 4),
     {keys::kBackspace, keys::kBackspace, keys::kCtrlC, "\t"}},
    {"EscEscGivesOneEscThenWaits", "\x1b\x1b[A", {keys::kEscape, keys::kUp}},
    {"EscBeforeControlByte", "\x1b\r", {keys::kEscape, keys::kEnter}},
    {"Utf8ToCodePage", "\xc3\xa9\xe2\x96\x88\xc2\xb0", {"\x82", "\xdb", "\xf8"}},
    {"Utf8WithoutCodePageByteTypedAsQuestionMark",
     "x\xe2\x82\xac\xf0\x9f\x98\x80y",
     {"x", "?", "?", "y"}},
    {"MalformedUtf8Dropped", "\xc3(\x80\xc0\xaf\xed\xa0\x80z", {"(", "z"}},
};

// The case name becomes part of the test name, where GoogleTest wants unique names of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(KeyDecoder, SequenceTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyDecoderTest, LoneEscWaitsForItsDelay) {
    KeyDecoder decoder(25);
    decoder.feed("\x1b", 100);
    // Fed at 100 with a delay of 25, the ESC is due at 125: expiring at 124 leaves it pending, at
    // 125 releases it.
    EXPECT_EQ(decoder.pending_deadline(), 125);
    decoder.expire(124);
    EXPECT_FALSE(decoder.next_key());
    decoder.expire(125);
    EXPECT_EQ(decoder.next_key(), keys::kEscape);
    EXPECT_FALSE(decoder.pending_deadline());
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsWithinDelay) {
    KeyDecoder decoder(25);
    decoder.feed("\x1b", 0);
    decoder.feed("[", 10);
    // The "[" restarts the delay, 10 + 25 = 35, so the bytes at 30 are in time although the first
    // deadline was 25.
    EXPECT_EQ(decoder.pending_deadline(), 35);
    decoder.feed("6~", 30);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{keys::kPageDown});
}

TEST(KeyDecoderTest, LateBytesAfterEscAreTypedKeys) {
    KeyDecoder decoder(25);
    decoder.feed("\x1b", 0);
    // Feeding at 40 must itself settle the ESC that was due at 25, as no expire comes between.
    decoder.feed("[A", 40);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{keys::kEscape, "[", "A"}));
}

TEST(KeyDecoderTest, UnfinishedSequenceDroppedAtDeadline) {
    KeyDecoder decoder(25);
    decoder.feed("\x1b[1;5", 0);
    decoder.expire(25);
    // Unlike a lone ESC, a sequence cut short yields no key, and the "A" that follows no longer
    // completes it.
    EXPECT_TRUE(drain(decoder).empty());
    decoder.feed("A", 26);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"A"});
}

TEST(KeyDecoderTest, CrLfSplitAcrossReadsIsOneEnter) {
    KeyDecoder decoder;
    decoder.feed("12\r", 0);
    decoder.feed("\n3", 1);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"1", "2", keys::kEnter, "3"}));
}

TEST(KeyDecoderTest, Utf8SplitAcrossReads) {
    KeyDecoder decoder;
    decoder.feed("\xe2\x96", 0);
    // An unfinished UTF-8 character has no deadline, so its last byte may come at 500 and still
    // complete it.
    EXPECT_FALSE(decoder.pending_deadline());
    decoder.feed("\x91", 500);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"\xb0"});
}

TEST(KeyDecoderTest, ClearDropsKeysAndUnfinishedSequence) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[", 0);
    // Had the open "\x1b[" survived, the "A" fed next would come out as the up arrow.
    decoder.clear();
    EXPECT_FALSE(decoder.pending_deadline());
    decoder.feed("A", 1);
    EXPECT_EQ(drain(decoder), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace merivs
