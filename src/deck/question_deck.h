#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

// Where the deck keeps its cards' texts: in blocks of 64 KiB, one after another,
// so that a file of a million cards costs a few hundred allocations instead of
// two million. No text is freed on its own; Release frees every block at once.
class TextStore : public std::pmr::memory_resource {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore() override { Release(); }

    void Release();

private:
    struct Block {
        Block* previous;
    };

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void*, size_t, size_t) override {}
    // GCOVR_EXCL_START: the library asks only when two strings' stores differ, which the deck never brings about
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    // GCOVR_EXCL_STOP

    Block* last_ = nullptr;     // the blocks, newest first
    char* free_ = nullptr;      // the unused end of the newest block
    size_t left_ = 0;
};

// One card: the text shown first and the text revealed one interval later.
struct QuestionItem {
    std::pmr::u16string question;
    std::pmr::u16string answer;

    // Copies of the texts, kept in the given store.
    QuestionItem(std::u16string_view question, std::u16string_view answer,
                 std::pmr::memory_resource* store = std::pmr::get_default_resource())
        : question(question, store), answer(answer, store)    // GCOVR_EXCL_BR_LINE: the library's check for a null text of some length
    {
    }

    friend bool operator==(const QuestionItem&, const QuestionItem&) = default;
};

// The store of a deck's texts, as a base so that it is made before the cards and
// goes after them.
struct DeckTexts {
    TextStore texts_;
};

// The cards of the current question file, in file order, and the texts of the
// card drawn last. The display window shows questionText and answerText.
struct QuestionDeck : private DeckTexts {
    std::vector<QuestionItem> items;
    bool randomOrder = false;
    int32_t nextIndex = 0;          // in file order, the card the next draw takes
    char16_t answerText[256] = {};
    char16_t questionText[256] = {};

    QuestionDeck();
    QuestionDeck(const QuestionDeck&) = delete;
    QuestionDeck& operator=(const QuestionDeck&) = delete;

    // Appends a card holding copies of both texts. On std::bad_alloc the deck holds
    // the cards it held before.
    void AddItem(std::u16string_view question, std::u16string_view answer);
    // The same for zero-terminated texts; a null text counts as empty.
    void AddItem(const char16_t* question, const char16_t* answer);
    // Drops every card, freeing its texts, but keeps the room reserved for them.
    void Clear();
    // Leaves the next card's texts, cut to 255 units, in questionText and answerText.
    // An empty deck leaves both texts empty.
    void DrawNext();
};
