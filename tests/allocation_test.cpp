// Allocations of the deck and the reader, counted with the bytes they hold, and
// made to fail on purpose, through this program's own operator new.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "question_file.h"
#include "test_support.h"

namespace {

long g_allocations;     // counted while g_counting
long long g_inUse;      // bytes allocated less bytes freed while g_counting, and its peak
long long g_peak;
bool g_counting;
long g_failAt = -1;     // the allocation, counted from 0, that fails

// Each block keeps its size in front of itself, so that frees are counted in bytes.
constexpr std::size_t kSizeRoom = alignof(std::max_align_t);

} // namespace

void* operator new(std::size_t size)
{
    if (g_counting && g_allocations++ == g_failAt)
        throw std::bad_alloc();
    char* block = static_cast<char*>(std::malloc(size + kSizeRoom));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    if (g_counting) {
        g_inUse += static_cast<long long>(size);
        g_peak = std::max(g_peak, g_inUse);
    }
    return block + kSizeRoom;
}

void operator delete(void* block) noexcept
{
    if (!block)
        return;
    // Worked out as a number, so that GCC does not take the size in front of the
    // block for a read outside it.
    char* start = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) - kSizeRoom);
    if (g_counting)
        g_inUse -= static_cast<long long>(*reinterpret_cast<std::size_t*>(start));
    std::free(start);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

// The aligned forms, which the library's new_delete_resource calls, are counted
// too: each block keeps where its allocation starts just before itself.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    char* start = static_cast<char*>(operator new(size + align + sizeof(void*)));
    char* first = start + sizeof(void*);
    void** block = reinterpret_cast<void**>(first + (-reinterpret_cast<std::uintptr_t>(first) & (align - 1)));
    block[-1] = start;
    return block;
}

void operator delete(void* block, std::align_val_t) noexcept
{
    if (block)
        operator delete(static_cast<void**>(block)[-1]);
}

void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept { operator delete(block, alignment); }

namespace {

// Counts the allocations of what runs in its lifetime; the one numbered failAt fails.
struct Counting {
    explicit Counting(long failAt = -1)
    {
        Restart();
        g_failAt = failAt;
        g_counting = true;
    }
    // Counts from zero again.
    void Restart()
    {
        g_allocations = 0;
        g_inUse = g_peak = 0;
    }
    ~Counting() { g_counting = false; }
    long Count() const { return g_allocations; }
    // Bytes allocated and not yet freed since the start, and the most there were.
    long long InUse() const { return g_inUse; }
    long long Peak() const { return g_peak; }
};

// Long enough that no string keeps it in place without allocating, short enough
// that the texts of a thousand cards fit the first 64 KiB block of the deck's arena.
std::u16string Text(char16_t first, int card) { return std::u16string(8, first) + std::u16string(card % 4 + 1, u'.'); }

// Longer than what is left of any block the arena has then: each takes an
// allocation of its own.
std::u16string LongText(char16_t first) { return std::u16string(40000, first); }

TEST(Allocation, AddItemThatRunsOutOfMemoryLeavesTheDeckAsItWas)
{
    // A question short enough to need no allocation of its own, or long enough to need one.
    for (int full : {0, 1}) {
        for (const std::u16string& question : {std::u16string(u"q"), LongText(u'Q')}) {
            for (long failAt = 0;; ++failAt) {
                SCOPED_TRACE(testing::Message() << (full ? "full deck" : "deck with room") << ", question of "
                                                << question.size() << ", allocation " << failAt);
                QuestionDeck deck;
                int count = full ? 1000 : 10;
                for (int card = 0; card < count; ++card)
                    deck.AddItem(Text(u'q', card).c_str(), Text(u'a', card).c_str());
                const Cards before = deck.items;
                const size_t room = deck.items.capacity();
                const std::u16string answer = LongText(u'A');
                bool added = true;
                {
                    Counting counting(failAt);
                    try {
                        deck.AddItem(question.c_str(), answer.c_str());
                    } catch (const std::bad_alloc&) {
                        added = false;
                    }
                }
                if (added) {
                    EXPECT_EQ(deck.items.size(), before.size() + 1);
                    EXPECT_EQ(failAt, (question.size() > 1) + 1 + full) << "allocations that could fail";
                    break;
                }
                EXPECT_EQ(deck.items, before);
                EXPECT_EQ(deck.items.capacity(), room);
            }
        }
    }
}

TEST(Allocation, ReadingThatRunsOutOfMemoryKeepsTheCardsReadAndClosesTheFile)
{
    ASSERT_TRUE(SelectJapaneseLocale());
    ScratchFolder folder;
    std::string lines;
    Cards all;
    for (int card = 0; card < 1200; ++card) {
        // Long enough texts that they fill several blocks.
        const std::string number = std::to_string(card);
        lines += std::string(20, 'q') + number + ",\x82\xA2\x82\xCA" + std::string(20, 'a') + "\r\n";
        all.push_back({std::u16string(20, u'q') + std::u16string(number.begin(), number.end()),
                       u"いぬ" + std::u16string(20, u'a') + u"\n"});
    }
    auto path = folder.Write("cards.csv", lines);
    const PathText pathText = PathOf(path);

    // Each allocation in turn fails: the blocks of texts and, at the 1001st card, the room.
    for (long failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        QuestionDeck deck;
        bool opened;
        long allocations;
        {
            Counting counting(failAt);
            opened = ReadQuestionFile(pathText.c_str(), deck);
            allocations = counting.Count();
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(NoHandleOpenOn(path));
        if (allocations == failAt) {
            EXPECT_EQ(deck.items, all);
            EXPECT_EQ(failAt, 3) << "two blocks of texts and the larger room";
            break;
        }
        EXPECT_EQ(deck.items, Cards(all.begin(), all.begin() + deck.items.size()));
        EXPECT_LT(deck.items.size(), all.size());
    }
}

// Drawn many times over, so that even a copy made in the deck's own store of texts
// would fill a block and ask for another.
TEST(Allocation, DrawingAllocatesNothing)
{
    QuestionDeck deck;
    for (int units : {1, 100, 255, 300})
        deck.AddItem(std::u16string(units, u'問').c_str(), std::u16string(units, u'答').c_str());
    for (bool random : {false, true}) {
        deck.randomOrder = random;
        Counting counting;
        for (int draw = 0; draw < 1000; ++draw)
            deck.DrawNext();
        EXPECT_EQ(counting.Count(), 0);
    }
}

// The card that finds the list full is moved into the larger list, not copied:
// four cards of 4000 + 4000 units take 64,016 bytes of a 64 KiB block of texts, and
// another copy of either text would need a second block.
TEST(Allocation, EachTextIsCopiedIntoTheDeckOnceAlsoWhenTheListGrows)
{
    QuestionDeck deck;
    for (int card = 0; card < 1000; ++card)
        deck.AddItem(u"q", u"a");       // short enough to be kept in the card itself
    const std::u16string text(4000, u'字');
    Counting counting;
    for (int card = 0; card < 4; ++card)
        deck.AddItem(text.c_str(), text.c_str());
    EXPECT_EQ(counting.Count(), 2) << "one block of texts and the larger list";
    EXPECT_EQ(deck.items.size(), 1004u);
}

// A drill start that reloads a file: Clear frees every text and keeps the list's
// room, and the reload allocates the texts' blocks alone, the same as the first
// read, so that it never holds more heap than the first read did.
TEST(Allocation, AReloadAllocatesOnlyTheTextsAndClearFreesThem)
{
    ASSERT_TRUE(SelectJapaneseLocale());
    ScratchFolder folder;
    std::string lines;
    for (int card = 0; card < 1200; ++card)
        lines += std::string(30, 'q') + "," + std::string(30, 'a') + "\n";
    const PathText path = PathOf(folder.Write("cards.csv", lines));
    const QuestionItem last(std::u16string(30, u'q'), std::u16string(30, u'a') + u"\n");

    // Counted from before the deck is made: what is in use is what the deck holds.
    Counting counting;
    QuestionDeck deck;
    ASSERT_TRUE(ReadQuestionFile(path.c_str(), deck));
    ASSERT_EQ(deck.items.capacity(), 1500u);
    const long long firstPeak = counting.Peak();
    const long long room = static_cast<long long>(deck.items.capacity() * sizeof(QuestionItem));
    const long long texts = counting.InUse() - room;
    EXPECT_GE(texts, 1200 * (31 + 32) * 2);
    for (int reload = 1; reload <= 2; ++reload) {
        const long long held = counting.InUse();
        deck.Clear();
        EXPECT_EQ(held - counting.InUse(), texts) << "reload " << reload << ": Clear frees the texts, not the room";
        counting.Restart();
        ASSERT_TRUE(ReadQuestionFile(path.c_str(), deck));
        EXPECT_EQ(deck.items.size(), 1200u);
        EXPECT_EQ(deck.items.back(), last);
        EXPECT_LT(counting.Count(), 10) << "reload " << reload << ": an allocation per block of texts, not per text";
        EXPECT_EQ(counting.InUse(), texts) << "reload " << reload;
        EXPECT_LE(room + counting.Peak(), firstPeak) << "reload " << reload;
    }
}

} // namespace
