/*
 * Checks QuestionDeck's drawing and storage rules through its public fields. Each test fills a
 * deck with numbered cards through StartDrill, draws with DrawNext, and compares questionText and
 * answerText with the texts Question and Answer build for a card number. Every card gets a
 * distinct pair, so a drawn text names exactly one card, and the random-order test uses this to
 * find a draw's number. Tests set nextIndex and randomOrder directly, as a drill start does. The
 * storage tests watch the capacity and data pointer of items to pin down how room grows and is
 * reused.
 */
#include <algorithm>
#include <string>

#include "question_deck.h"
#include "test_support.h"

namespace {

// Texts that tell every card of a deck apart.
std::u16string Number(int card)
{
    // Digits are inserted at the front, most significant last to arrive: 107 builds "7", "07",
    // "107". The do-while gives card 0 the text "0" rather than an empty one.
    std::u16string digits;
    do
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + card % 10));
    while ((card /= 10) != 0);
    return digits;
}
std::u16string Question(int card) { return u"問" + Number(card); }
// The answer ends with a line feed, as the reader leaves it, so drawn answers are compared with
// their line end.
std::u16string Answer(int card) { return u"答" + Number(card) + u"\n"; }

// A drill start over cards numbered 0 to count - 1.
void StartDrill(QuestionDeck& deck, int count, bool random)
{
    // Clear comes first so no earlier cards remain. randomOrder and nextIndex are set here because
    // Clear keeps them, as the Clear test shows.
    deck.Clear();
    deck.randomOrder = random;
    deck.nextIndex = 0;
    for (int card = 0; card < count; ++card)
        deck.AddItem(Question(card).c_str(), Answer(card).c_str());
}

void ExpectDrawn(const QuestionDeck& deck, int card)
{
    EXPECT_EQ(std::u16string(deck.questionText), Question(card));
    EXPECT_EQ(std::u16string(deck.answerText), Answer(card));
}

TEST(QuestionDeck, StartsEmptyWithRoomForAThousandCards)
{
    QuestionDeck deck;
    EXPECT_TRUE(deck.items.empty());
    EXPECT_EQ(deck.items.capacity(), 1000u);
    EXPECT_FALSE(deck.randomOrder);
    EXPECT_EQ(deck.nextIndex, 0);
    EXPECT_EQ(deck.questionText[0], 0);
    EXPECT_EQ(deck.answerText[0], 0);
}

TEST(QuestionDeck, FileOrderGoesBackToTheFirstCardAfterTheLast)
{
    QuestionDeck deck;
    StartDrill(deck, 3, false);
    // Three cards leave nextIndex at 3 after card 2. The next draw finds 3 outside the deck,
    // starts again at card 0 and leaves 1.
    const int cards[] = {0, 1, 2, 0, 1, 2, 0};
    const int nextIndex[] = {1, 2, 3, 1, 2, 3, 1};
    for (int draw = 0; draw < 7; ++draw) {
        SCOPED_TRACE(draw);
        deck.DrawNext();
        ExpectDrawn(deck, cards[draw]);
        EXPECT_EQ(deck.nextIndex, nextIndex[draw]);
    }
}

TEST(QuestionDeck, ADrillStartBeginsAgainAtTheFirstNewCard)
{
    QuestionDeck deck;
    StartDrill(deck, 5, false);
    for (int draw = 0; draw < 4; ++draw)
        deck.DrawNext();
    StartDrill(deck, 2, false);
    ExpectDrawn(deck, 3);   // the last texts stay until the first draw of the new drill
    deck.DrawNext();
    ExpectDrawn(deck, 0);
    deck.DrawNext();
    ExpectDrawn(deck, 1);
}

TEST(QuestionDeck, OneCardIsDrawnEveryTimeInEitherOrder)
{
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random order" : "file order");
        QuestionDeck deck;
        StartDrill(deck, 1, random);
        for (int draw = 0; draw < 5; ++draw) {
            deck.DrawNext();
            ExpectDrawn(deck, 0);
        }
    }
}

TEST(QuestionDeck, RandomOrderDrawsFromTheWholeDeckAndLeavesNextIndexAlone)
{
    QuestionDeck deck;
    StartDrill(deck, 4, true);
    deck.nextIndex = 2;
    bool seen[4] = {};
    // Each draw is matched back to its card number. The check on seen relies on 200 draws being
    // enough for every one of the four cards to turn up.
    for (int draw = 0; draw < 200; ++draw) {
        deck.DrawNext();
        std::u16string question = deck.questionText;
        int card = 0;
        while (card < 4 && Question(card) != question)
            ++card;
        ASSERT_LT(card, 4) << "drew a card that is not in the deck";
        ASSERT_EQ(std::u16string(deck.answerText), Answer(card));
        seen[card] = true;
    }
    EXPECT_EQ(deck.nextIndex, 2);
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST(QuestionDeck, DrawingFromAnEmptyDeckLeavesBothTextsEmpty)
{
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random order" : "file order");
        QuestionDeck deck;
        StartDrill(deck, 2, random);
        deck.DrawNext();
        StartDrill(deck, 0, random);
        // The earlier draw left card texts behind, so the empty checks show that a draw from an
        // empty deck clears them. It also leaves this nextIndex untouched.
        deck.nextIndex = 1;
        deck.DrawNext();
        EXPECT_EQ(deck.questionText[0], 0);
        EXPECT_EQ(deck.answerText[0], 0);
        EXPECT_EQ(deck.nextIndex, 1);
    }
}

TEST(QuestionDeck, AnIndexOutsideTheDeckStartsAgainAtTheFirstCard)
{
    // 3 is one past the last card, 7 is far past it, and -1 is below the first. Each one restarts
    // at card 0.
    for (int32_t index : {3, 7, -1}) {
        SCOPED_TRACE(index);
        QuestionDeck deck;
        StartDrill(deck, 3, false);
        deck.nextIndex = index;
        deck.DrawNext();
        ExpectDrawn(deck, 0);
        EXPECT_EQ(deck.nextIndex, 1);
    }
}

TEST(QuestionDeck, TextsAreCopiedExactlyAndCutTo255Units)
{
    struct Case {
        size_t length;
        size_t shown;
    } cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {1021, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Distinct units, with a line feed at the end as the reader leaves it.
        std::u16string question, answer;
        for (size_t i = 0; i < c.length; ++i) {
            question += static_cast<char16_t>(u'\u4E00' + i);
            // The line feed is only the last unit, so cutting a 256-unit answer at 255 drops it.
            answer += i + 1 == c.length ? u'\n' : static_cast<char16_t>(u'a' + i % 26);
        }
        QuestionDeck deck;
        // Filling with '#' makes a missing terminator show as extra '#' units in the compared
        // text.
        std::fill(std::begin(deck.questionText), std::end(deck.questionText), u'#');
        std::fill(std::begin(deck.answerText), std::end(deck.answerText), u'#');
        deck.AddItem(question.c_str(), answer.c_str());
        deck.DrawNext();
        EXPECT_EQ(deck.items[0], QuestionItem(question, answer));
        EXPECT_EQ(std::u16string(deck.questionText), question.substr(0, c.shown));
        EXPECT_EQ(std::u16string(deck.answerText), answer.substr(0, c.shown));
    }
}

TEST(QuestionDeck, AddItemKeepsCopiesOfTheCallersTexts)
{
    char16_t question[] = u"犬";
    char16_t answer[] = u"いぬ\n";
    QuestionDeck deck;
    deck.AddItem(question, answer);
    question[0] = u'猫';
    answer[0] = 0;
    // A null text is stored as an empty one. The two draws in file order end on the third card,
    // which is empty.
    deck.AddItem(u"", nullptr);
    deck.AddItem(nullptr, u"");
    EXPECT_EQ(deck.items, (Cards{{u"犬", u"いぬ\n"}, {u"", u""}, {u"", u""}}));
    EXPECT_NE(deck.items[0], (QuestionItem{u"犬", u"ねこ\n"}));
    deck.DrawNext();
    deck.DrawNext();
    EXPECT_EQ(deck.questionText[0], 0);
    EXPECT_EQ(deck.answerText[0], 0);
}

TEST(QuestionDeck, RoomGrowsByHalfWhenFull)
{
    QuestionDeck deck;
    std::vector<size_t> rooms{deck.items.capacity()};
    for (int card = 0; card < 7594; ++card) {
        deck.AddItem(Question(card).c_str(), Answer(card).c_str());
        if (deck.items.capacity() != rooms.back())
            rooms.push_back(deck.items.capacity());
    }
    // Each step multiplies by 1.5 and drops the fraction: 3375 gives 5062, 5062 gives 7593, and
    // 7593 gives 11389. 7594 cards pass 7593 by one, forcing the last growth.
    EXPECT_EQ(rooms, (std::vector<size_t>{1000, 1500, 2250, 3375, 5062, 7593, 11389}));
    for (int card : {0, 999, 1000, 7593})
        EXPECT_EQ(deck.items[card], QuestionItem(Question(card), Answer(card)));
}

TEST(QuestionDeck, ClearDropsTheCardsButKeepsTheRoomAndTheRest)
{
    QuestionDeck deck;
    deck.Clear();
    EXPECT_TRUE(deck.items.empty());
    EXPECT_EQ(deck.items.capacity(), 1000u);

    StartDrill(deck, 1200, false);
    deck.DrawNext();
    deck.DrawNext();
    deck.randomOrder = true;
    deck.Clear();
    EXPECT_TRUE(deck.items.empty());
    // 1200 cards outgrew 1000, so the room is 1500, and Clear keeps it. The two draws leave
    // nextIndex 2 and card 1's texts, and both stay.
    EXPECT_EQ(deck.items.capacity(), 1500u);
    EXPECT_TRUE(deck.randomOrder);
    EXPECT_EQ(deck.nextIndex, 2);
    ExpectDrawn(deck, 1);

    // A file with no more cards than the room loads into the same storage.
    const QuestionItem* storage = deck.items.data();
    // 1500 cards fit the kept room exactly, so no new storage is taken.
    StartDrill(deck, 1500, false);
    EXPECT_EQ(deck.items.data(), storage);
}

// A copy of the cards has texts of its own: clearing the deck and filling it
// again leaves the copy as it was.
TEST(QuestionDeck, ACopyOfTheCardsKeepsItsTextsWhenTheDeckIsCleared)
{
    const std::u16string longer(40, u'長');        // too long to be kept inside a card
    auto card = [&](int number) { return QuestionItem(longer + Question(number), longer + Answer(number)); };
    QuestionDeck deck;
    for (int number = 0; number < 3; ++number)
        deck.AddItem(card(number).question, card(number).answer);
    // The copy is taken before Clear. Refilling with six cards reuses the same storage, so a copy
    // sharing text storage with the deck would show the new texts.
    const Cards copy = deck.items;
    deck.Clear();
    for (int number = 3; number < 9; ++number)     // where the cards and a copy in the store were
        deck.AddItem(card(number).question, card(number).answer);
    EXPECT_EQ(copy, (Cards{card(0), card(1), card(2)}));
}

} // namespace
