#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "code_page.h"
#include "line_by_line_reader.h"
#include "question_file.h"
#include "question_reader.h"
#include "read_in_windows.h"
#include "test_support.h"

using namespace std::literals;

namespace {

class QuestionReader : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SelectJapaneseLocale()); }

    // The cards read from the bytes, checked to be the same whatever windows the bytes
    // arrive in.
    static Cards Read(std::string_view bytes)
    {
        QuestionDeck whole;
        ReadQuestionBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), whole);
        for (size_t width : {1, 2, 3, 7}) {
            QuestionDeck windowed;
            ReadInWindows(bytes, width, windowed);
            EXPECT_EQ(windowed.items, whole.items) << "in windows of " << width << " bytes";
        }
        return whole.items;
    }

    // Whether the program's reader gives the cards of the line-by-line one, in windows
    // of each width (0: all the bytes in one).
    static testing::AssertionResult ReadAsLineByLine(std::string_view bytes, std::initializer_list<size_t> widths)
    {
        for (size_t width : widths) {
            QuestionDeck reference;
            Windows windows{bytes, width == 0 ? bytes.size() : width};
            ByteSource source;
            source.fill = FillNextWindow;
            source.file = &windows;
            ReadQuestionsLineByLine(source, reference);
            QuestionDeck deck;
            ReadInWindows(bytes, width, deck);
            if (deck.items != reference.items)
                return testing::AssertionFailure() << "in windows of " << width << " bytes: "
                                                   << testing::PrintToString(deck.items) << " instead of "
                                                   << testing::PrintToString(reference.items);
        }
        return testing::AssertionSuccess();
    }
};

struct LineCase {
    const char* name;
    std::string_view bytes;
    Cards cards;
};

// 犬 8C A2, いぬ 82 A2 82 CA, 猫 94 4C, ねこ 82 CB 82 B1, 表 95 5C, おもて 82 A8 82 E0 82 C4,
// ， 81 43, ソ 83 5C, 十 8F 5C, ｲﾇ B2 C7.
const LineCase kLines[] = {
    {"CrLfReadsAsLf", "\x8C\xA2,\x82\xA2\x82\xCA\r\n"sv, {{u"犬", u"いぬ\n"}}},
    {"LfEndsALine", "\x8C\xA2,\x82\xA2\x82\xCA\n\x94\x4C,\x82\xCB\x82\xB1\n"sv, {{u"犬", u"いぬ\n"}, {u"猫", u"ねこ\n"}}},
    {"LastLineWithoutLineEnd", "\x8C\xA2,\x82\xA2\x82\xCA"sv, {{u"犬", u"いぬ"}}},
    {"ThirdFieldIsIgnored", "\x8C\xA2,\x82\xA2\x82\xCA,dog\r\n"sv, {{u"犬", u"いぬ"}}},
    {"FieldsAfterTheAnswerAreIgnored", "\x8C\xA2,\x82\xA2\x82\xCA,dog,hound\r\n"sv, {{u"犬", u"いぬ"}}},
    {"EmptyFieldsAreSkipped", ",\x8C\xA2,,\x82\xA2\x82\xCA\r\n"sv, {{u"犬", u"いぬ\n"}}},
    {"EmptyAnswerFieldIsSkipped", "\x8C\xA2,,\x82\xA2\x82\xCA\r\n"sv, {{u"犬", u"いぬ\n"}}},
    {"AnswerOfTheLineEndAlone", "\x8C\xA2,\r\n"sv, {{u"犬", u"\n"}}},
    {"TrailingCommaEndsTheAnswer", "\x8C\xA2,\x82\xA2\x82\xCA,\r\n"sv, {{u"犬", u"いぬ"}}},
    {"SpacesArePartOfTheFields", "\x8C\xA2 , \x82\xA2\x82\xCA\r\n"sv, {{u"犬 ", u" いぬ\n"}}},
    {"FullWidthCommaIsAnOrdinaryCharacter", "\x8C\xA2\x81\x43\x82\xA2\x82\xCA,inu\r\n"sv, {{u"犬，いぬ", u"inu\n"}}},
    {"OnlyTheCrBeforeLfIsDropped", "\x8C\xA2,\x82\xA2\x82\xCA\r\r\n"sv, {{u"犬", u"いぬ\r\n"}}},
    {"ZeroByteEndsTheLinesText", "\x8C\xA2,\x82\xA2\x82\xCA\0xyz\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n"sv,
     {{u"犬", u"いぬ"}, {u"猫", u"ねこ\n"}}},
    // Two fields after the zero: they would make a card if a new line began there.
    {"ZeroByteDropsTheRestOfItsLine", "\x8C\xA2,\x82\xA2\0xyz,abc\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n\0,\r\nq,r\n"sv,
     {{u"犬", u"い"}, {u"猫", u"ねこ\n"}, {u"q", u"r\n"}}},
    {"NoFieldAfterAZero", "\x8C\xA2\0x,y\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n"sv, {{u"猫", u"ねこ\n"}}},
    {"LoneCrIsAnOrdinaryCharacter", "\x8C\xA2,\x82\xA2\x82\xCA\r\x94\x4C,\x82\xCB\x82\xB1\r"sv, {{u"犬", u"いぬ\r猫"}}},
    {"LinesWithoutTwoFieldsGiveNoCard", "\r\n\x8C\xA2\r\n,,,\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n\x8C\xA2,"sv, {{u"猫", u"ねこ\n"}}},
    {"EmptyFile", ""sv, {}},
    {"CtrlZEndsTheData", "\x8C\xA2,\x82\xA2\x82\xCA\r\n\x1A\x94\x4C,\x82\xCB\x82\xB1\r\n"sv, {{u"犬", u"いぬ\n"}}},
    {"CtrlZFirstGivesNothing", "\x1A\x8C\xA2,\x82\xA2\x82\xCA\r\n"sv, {}},
    {"CtrlZInsideALine", "\x8C\xA2,\x82\xA2\x1A\x82\xCA\r\n"sv, {{u"犬", u"い"}}},
    {"CtrlZInsideALineEndsAllReading", "\x8C\xA2,\x82\xA2\x1A\x82\xCA,x\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n"sv,
     {{u"犬", u"い"}}},
    {"CrBeforeCtrlZStays", "\x8C\xA2,\x82\xA2\r\x1A\n"sv, {{u"犬", u"い\r"}}},
    {"SecondByte5CIsNoBackslash", "\x95\x5C,\x82\xA8\x82\xE0\x82\xC4\r\n\x83\x5C,\x8F\x5C\r\n"sv,
     {{u"表", u"おもて\n"}, {u"ソ", u"十\n"}}},
    {"HalfWidthKatakanaAreSingleBytes", "\xB2\xC7,\x8C\xA2\n"sv, {{u"ｲﾇ", u"犬\n"}}},
    {"LeadByteAtTheEndIsDropped", "\x8C\xA2,\x82\xA2\x82"sv, {{u"犬", u"い"}}},
    {"LeadByteBeforeCtrlZIsDropped", "\x8C\xA2,\x82\xA2\x82\x1A,x\n"sv, {{u"犬", u"い"}}},
    // A character cut in half takes the line end as its second byte: no line ends there.
    {"LeadByteTakesTheLineEnd", "\x8C\xA2,\x82\xA2\x82\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n"sv, {{u"犬", u"い・猫"}}},
    {"PairThatIsNoCharacterIsOneUnit", "\x85\x40,\x82\xA2\x82,\x82\xCA\n"sv, {{u"・", u"い・ぬ\n"}}},
    {"LeadAndZeroCutTheLine", "\x8C\xA2,\x82\xA2\x82\xCA\x82\0\x94\x4C,\x82\xCB\x82\xB1\r\n"sv,
     {{u"犬", u"いぬ"}, {u"猫", u"ねこ\n"}}},
    {"LeadAndZeroAtALineStartEndTheReading", "\x8C\xA2,\x82\xA2\x82\xCA\r\n\x82\0\x94\x4C,\x82\xCB\x82\xB1\r\n"sv,
     {{u"犬", u"いぬ\n"}}},
};

// Every line of the table, one after another, each cut before a 0x1A, which would
// end the data there.
std::string AllLines()
{
    std::string bytes;
    for (const LineCase& c : kLines)
        bytes += std::string(c.bytes.substr(0, c.bytes.find('\x1A'))) + "\n";
    return bytes;
}

TEST_F(QuestionReader, LinesGiveTheirCards)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes), c.cards);
    }
}

// Each line above is read again after a line that puts it at every place of the
// first 64 bytes, with more lines after it, whole and in windows that end anywhere
// near it: the cards are those of the line-by-line reader.
TEST_F(QuestionReader, LinesReadAsTheLineByLineReaderDoesAnywhereInLongerText)
{
    std::string after;
    for (int line = 0; line < 10; ++line)
        after += "\x82\xA2,\x82\xCA\r\n";
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        for (size_t place = 0; place < 64; ++place) {
            const std::string bytes = std::string(place, 'q') + ",a\n" + std::string(c.bytes) + after;
            ASSERT_TRUE(ReadAsLineByLine(bytes, {0, 64, 65, 127})) << "after " << place << " bytes";
        }
    }
}

// A file's reads fill the same buffer again and again: what the reader learnt of
// the bytes of one read must not outlive it.
TEST_F(QuestionReader, ReadsIntoOneBufferGiveTheCardsOfTheWhole)
{
    struct Reads {
        std::string_view bytes;
        size_t width;
        size_t offset = 0;
        unsigned char buffer[256] = {};
    };
    const std::string bytes = AllLines();
    QuestionDeck whole;
    ReadQuestionBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), whole);
    for (size_t width : {64, 65, 100, 127, 200, 256}) {
        Reads reads{bytes, width};
        ByteSource source;
        source.file = &reads;
        source.fill = [](ByteSource& s) {
            Reads& r = *static_cast<Reads*>(s.file);
            const size_t size = std::min(r.width, r.bytes.size() - r.offset);
            std::copy_n(r.bytes.data() + r.offset, size, r.buffer);
            r.offset += size;
            s.next = r.buffer;
            s.end = r.buffer + size;
            return size != 0;
        };
        QuestionDeck deck;
        ReadQuestions(source, deck);
        EXPECT_EQ(deck.items, whole.items) << "in reads of " << width << " bytes";
    }
}

TEST_F(QuestionReader, LongLinesAreTakenIn1023UnitPieces)
{
    auto repeat = [](std::string_view piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    auto units = [](char16_t unit, int count) { return std::u16string(count, unit); };
    struct Case {
        const char* name;
        std::string bytes;
        Cards cards;
    } cases[] = {
        {"1022UnitsAndLfAreOneLine", "q," + repeat("a", 1020) + "\n", {{u"q", units(u'a', 1020) + u"\n"}}},
        {"1500UnitsAreTwoLines", "q," + repeat("a", 1021) + "r," + repeat("b", 475) + "\n",
         {{u"q", units(u'a', 1021)}, {u"r", units(u'b', 475) + u"\n"}}},
        {"1023UnitsLeaveTheLfAlone", "q," + repeat("a", 1021) + "\ns,t\n", {{u"q", units(u'a', 1021)}, {u"s", u"t\n"}}},
        // The zero ends the text, but counts among the units: the line ends 1019 units after it.
        {"AZeroCountsAmongTheLinesUnits", "q,a" + std::string(1, '\0') + repeat("x", 1019) + "s,t\n",
         {{u"q", u"a"}, {u"s", u"t\n"}}},
        {"UnitsAreCountedNotBytes", "\x8C\xA2," + repeat("\x82\xA2", 1021) + "\r\ns,t\r\n",
         {{u"犬", units(u'い', 1021)}, {u"s", u"t\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes), c.cards);
    }
}

TEST_F(QuestionReader, AByteThatIsNoCharacterCutsTheLine)
{
    // The published table defines every single byte; the platform's may leave some out.
    FillCodePage([](CodePage& withoutA0) { withoutA0.byteUnit[0xA0] = 0; });
    EXPECT_EQ(Read("\x8C\xA2,\x82\xA2\xA0\x82\xCA,x\r\n\x94\x4C,\x82\xCB\x82\xB1\r\n"sv),
              (Cards{{u"犬", u"い"}, {u"ぬ", u"x\n"}, {u"猫", u"ねこ\n"}}));
    EXPECT_EQ(Read("\x8C\xA2,\x82\xA2\r\n\xA0\x94\x4C,\x82\xCB\x82\xB1\r\n"sv), (Cards{{u"犬", u"い\n"}}));
    ASSERT_TRUE(SelectJapaneseLocale());
}

// The reader takes commas and line ends by their units, whichever bytes decode to
// them; in code page 932 only 0x2C and 0x0A do. A code page where others do too:
TEST_F(QuestionReader, OtherBytesThatDecodeToACommaOrLineFeedAreOne)
{
    FillCodePage([](CodePage& other) {
        other.pairUnit[0x81][0x40] = u',';
        other.pairUnit[0x81][0x41] = u'\n';
        other.pairUnit[0x81][0x42] = 0;
        other.byteUnit[0xA1] = u',';
        other.byteUnit[0xA2] = u'\n';
        other.byteUnit[0xA3] = 0;
    });
    const std::string lines = "a\x81\x40" "b\x81\x41" "c\xA1" "d\xA2" "e,\x81\x42\xA3" "f\r\n";
    std::string bytes;
    for (int copy = 0; copy < 8; ++copy)
        bytes += lines;
    // A pair that is no character is one unit still; a single byte that is none cuts the line.
    EXPECT_EQ(Read(lines), (Cards{{u"a", u"b\n"}, {u"c", u"d\n"}, {u"e", u"・"}}));
    EXPECT_TRUE(ReadAsLineByLine(bytes, {0, 64, 65}));
    ASSERT_TRUE(SelectJapaneseLocale());
}

// Without the Japanese locale no byte is a lead byte and each is the unit of its value.
TEST_F(QuestionReader, LongTextReadsAsTheLineByLineReaderDoesWhereEveryByteIsACharacter)
{
    FillCodePage([](CodePage& singleBytes) {
        singleBytes.leadByte.fill(false);
        for (int byte = 0; byte < 256; ++byte)
            singleBytes.byteUnit[byte] = static_cast<char16_t>(byte);
    });
    const std::string bytes = AllLines();
    EXPECT_TRUE(ReadAsLineByLine(bytes, {0, 64, 100}));
    EXPECT_EQ(Read("\x8C\xA2,\x82\xA2\x82\xCA\r\n"sv), (Cards{{u"\u008C\u00A2", u"\u0082\u00A2\u0082\u00CA\n"}}));
    ASSERT_TRUE(SelectJapaneseLocale());
}

// Bytes drawn mostly from those that end fields, lines, characters or the data,
// read by the program's reader and the line-by-line one, whole and in windows.
TEST_F(QuestionReader, ReadsAsTheLineByLineReaderDoes)
{
    const std::string_view pieces[] = {
        ","sv, "\r"sv, "\n"sv, "\r\n"sv, "\x1A"sv, "\0"sv, "a"sv, "xyz"sv, "\xB2"sv, "\xA0"sv, "\x80"sv,
        "\x82"sv, "\x82\xA2"sv, "\x8C\xA2"sv, "\x95\x5C"sv, "\x85\x40"sv, "\xFC"sv, "\xFD"sv,
    };
    std::mt19937 random(932);
    for (int input = 0; input < 3000; ++input) {
        std::string bytes;
        const int count = input % 100 == 0 ? 1400 : static_cast<int>(random() % 40);
        for (int piece = 0; piece < count; ++piece) {
            // Long inputs are mostly ordinary text, so that they reach the 1023-unit limit.
            bool plain = count > 40 && random() % 64 != 0;
            bytes += plain ? "\x82\xA2"sv : pieces[random() % std::size(pieces)];
        }
        ASSERT_TRUE(ReadAsLineByLine(bytes, {0, 1, 2, 3, 7})) << testing::PrintToString(bytes);
    }
}

// A read that succeeds with no bytes is the end of the file, as a read at the end
// is, whatever would come after it.
TEST_F(QuestionReader, AReadOfNoBytesEndsTheData)
{
    struct Reads {
        std::string_view blocks[3] = {"\x8C\xA2,\x82\xA2\x82\xCA\r\n\x94\x4C", "", ",\x82\xCB\x82\xB1\r\n"};
        int next = 0;
    } reads;
    ByteSource source;
    source.file = &reads;
    source.fill = [](ByteSource& s) {
        Reads& r = *static_cast<Reads*>(s.file);
        if (r.next == 3)
            return false;
        std::string_view block = r.blocks[r.next++];
        s.next = reinterpret_cast<const unsigned char*>(block.data());
        s.end = s.next + block.size();
        return true;
    };
    QuestionDeck deck;
    ReadQuestions(source, deck);
    EXPECT_EQ(deck.items, (Cards{{u"犬", u"いぬ\n"}}));
    EXPECT_EQ(reads.next, 2);
}

TEST_F(QuestionReader, AppendsToTheDeckAndLeavesItsOrderAlone)
{
    QuestionDeck deck;
    deck.AddItem(u"前", u"まえ");
    deck.randomOrder = true;
    deck.nextIndex = 1;
    const auto bytes = "\x8C\xA2,\x82\xA2\x82\xCA\r\n"sv;
    ReadQuestionBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), deck);
    EXPECT_EQ(deck.items, (Cards{{u"前", u"まえ"}, {u"犬", u"いぬ\n"}}));
    EXPECT_TRUE(deck.randomOrder);
    EXPECT_EQ(deck.nextIndex, 1);
}

} // namespace
