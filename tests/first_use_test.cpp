// What a process sees the first time it draws a random card or reads a file. Each
// case runs in a child process of its own, started afresh from this program, so
// each starts with the random source at its first value and no locale selected,
// however the tests are run.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "question_file.h"
#include "question_reader.h"
#include "test_support.h"

namespace {

// Expects what produce() gives when it runs first thing in a new process of this
// program. The child hands it back through its error output.
template <class Produce>
void ExpectInAFreshProcess(Produce produce, const std::string& expected)
{
    // "threadsafe" starts the child from the beginning rather than forking this
    // process, whose random source and locale earlier cases may have used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fputs(produce().c_str(), stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq(expected));
}

struct Drill {
    bool random;
    int cards;
    std::vector<int> drawn;     // -1: the deck was empty and both texts are
};

struct DrillRun {
    const char* name;
    std::vector<Drill> drills;
};

// The source's first values are 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358.
const DrillRun kRuns[] = {
    {"five cards", {{true, 5, {1, 2, 4, 0, 4, 4, 3, 3}}}},
    {"three cards", {{true, 3, {2, 2, 1, 1, 2, 1, 0, 0}}}},
    {"a later drill goes on with the sequence", {{true, 5, {1, 2, 4}}, {true, 5, {0}}}},
    {"file order takes no values", {{true, 5, {1}}, {false, 3, {0, 1, 2, 0}}, {true, 5, {2}}}},
    {"an empty deck takes no values", {{true, 0, {-1, -1, -1}}, {true, 5, {1}}}},
    {"one card takes a value each draw", {{true, 1, {0, 0}}, {true, 5, {4}}}},
};

// The cards drawn in each drill of the run, -2 for a card whose answer is not its own.
std::vector<std::vector<int>> DrawAll(const DrillRun& run)
{
    std::vector<std::vector<int>> drills;
    QuestionDeck deck;
    for (const Drill& drill : run.drills) {
        deck.Clear();
        deck.randomOrder = drill.random;
        deck.nextIndex = 0;
        for (int card = 0; card < drill.cards; ++card) {
            std::u16string text = u"card " + std::u16string(1, static_cast<char16_t>(u'0' + card));
            deck.AddItem(text.c_str(), (text + u" answer").c_str());
        }
        std::vector<int> drawn;
        for (size_t draw = 0; draw < drill.drawn.size(); ++draw) {
            deck.DrawNext();
            std::u16string question = deck.questionText;
            bool ownAnswer = deck.answerText == (question.empty() ? u"" : question + u" answer");
            drawn.push_back(!ownAnswer ? -2 : question.empty() ? -1 : question.back() - u'0');
        }
        drills.push_back(drawn);
    }
    return drills;
}

TEST(FirstRandomDraws, FollowTheFixedSequenceFromTheProcessStart)
{
    for (const DrillRun& run : kRuns) {
        SCOPED_TRACE(run.name);
        std::vector<std::vector<int>> expected;
        for (const Drill& drill : run.drills)
            expected.push_back(drill.drawn);
        ExpectInAFreshProcess([&] { return testing::PrintToString(DrawAll(run)); },
                              testing::PrintToString(expected));
    }
}

TEST(FirstRead, DecodesOneByteToOneUnitUntilTheJapaneseLocaleIsSelected)
{
    const std::string line = "\x8C\xA2,\x82\xA2\x82\xCA\r\n";   // 犬,いぬ in code page 932
    std::string everyByte = "q,";
    std::u16string everyUnit;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != ',' && byte != '\n' && byte != '\r' && byte != 0x1A) {
            everyByte += static_cast<char>(byte);
            everyUnit += static_cast<char16_t>(byte);
        }
    }
    auto read = [](const std::string& bytes) {
        QuestionDeck deck;
        ReadQuestionBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), deck);
        return deck.items;
    };
    const Cards before = {{u"\u008C\u00A2", u"\u0082\u00A2\u0082\u00CA\n"}, {u"q", everyUnit}};
    const Cards after = {{u"犬", u"いぬ\n"}};
    ExpectInAFreshProcess(
        [&] {
            Cards first = read(line + everyByte);
            bool selected = SelectJapaneseLocale();
            return testing::PrintToString(first) + (selected ? " selected " : " not selected ")
                   + testing::PrintToString(read(line));
        },
        testing::PrintToString(before) + " selected " + testing::PrintToString(after));
}

} // namespace
