#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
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

    // Copies of another card's texts, or its texts moved where the stores agree.
    QuestionItem(const QuestionItem& other, std::pmr::memory_resource* store)
        : QuestionItem(other.question, other.answer, store)
    {
    }
    QuestionItem(QuestionItem&& other, std::pmr::memory_resource* store)
        : question(std::move(other.question), store), answer(std::move(other.answer), store)
    {
    }

    friend bool operator==(const QuestionItem&, const QuestionItem&) = default;
};

// The allocator of a list of cards. With a store, every card put into the list,
// however it gets there, keeps its texts in that store, so dropping the cards
// needs no work per card: the store frees all their texts at once. Without one
// (a copy of the list, or cards made elsewhere) the texts are the heap's, and each
// card is destroyed as usual.
class CardAllocator {
public:
    using value_type = QuestionItem;
    template <class>
    struct rebind {
        using other = CardAllocator;
    };

    CardAllocator() = default;
    explicit CardAllocator(TextStore* store) : store_(store) {}

    QuestionItem* allocate(size_t count) { return std::allocator<QuestionItem>().allocate(count); }
    void deallocate(QuestionItem* items, size_t count) { std::allocator<QuestionItem>().deallocate(items, count); }

    template <class... Args>
    void construct(QuestionItem* item, Args&&... args)
    {
        std::pmr::memory_resource* store = store_;
        if (!store)
            store = std::pmr::get_default_resource();
        std::construct_at(item, std::forward<Args>(args)..., store);
    }
    void destroy(QuestionItem* item)
    {
        if (!store_)
            std::destroy_at(item);
    }

    // A copy of the list keeps its texts on the heap, apart from the store.
    CardAllocator select_on_container_copy_construction() const { return {}; }

    friend bool operator==(const CardAllocator&, const CardAllocator&) = default;

private:
    TextStore* store_ = nullptr;
};

using CardList = std::vector<QuestionItem, CardAllocator>;

// The store of a deck's texts, as a base so that it is made before the cards and
// goes after them.
struct DeckTexts {
    TextStore texts_;
};

// The cards of the current question file, in file order, and the texts of the
// card drawn last. The display window shows questionText and answerText.
struct QuestionDeck : private DeckTexts {
    CardList items{CardAllocator(&texts_)};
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
