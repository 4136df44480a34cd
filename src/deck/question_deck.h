#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "text_arena.h"

// One card: the text shown first and the text revealed one interval later.
struct QuestionItem {
    std::pmr::u16string question;
    std::pmr::u16string answer;

    // Copies of the texts, kept in the given memory: the deck's arena, or the heap.
    QuestionItem(std::u16string_view question, std::u16string_view answer,
                 std::pmr::memory_resource* texts = std::pmr::get_default_resource())
        : question(question, texts), answer(answer, texts)    // GCOVR_EXCL_BR_LINE: the library's check for a null text of some length
    {
    }

    friend bool operator==(const QuestionItem&, const QuestionItem&) = default;
};

// The cards of the current question file, in file order, and the texts of the
// card drawn last. The display window shows questionText and answerText.
struct QuestionDeck {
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

private:
    // The cards' texts, in blocks that Clear frees at once, so that a file costs an
    // allocation per block rather than one per text. Declared first: it is made
    // before the cards and goes after them.
    TextArena texts_;

public:
    // Each card's texts are in the arena above: a card moved out of the deck lasts
    // only until the next Clear, while a copy keeps its texts on the heap.
    std::vector<QuestionItem> items;
    bool randomOrder = false;
    int32_t nextIndex = 0;          // in file order, the card the next draw takes
    char16_t answerText[256] = {};
    char16_t questionText[256] = {};
};
