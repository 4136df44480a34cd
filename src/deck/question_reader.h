#pragma once

// The platform-free half of the question file reader: decoding, lines and fields.
// The platform's half opens the file and hands its bytes over through a ByteSource.

#include <cstddef>
#include <string_view>

#include "question_deck.h"

// A window [next, end) on the bytes of a file, and the way to fetch the next window.
struct ByteSource {
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    // Sets the window to the following bytes; false at the end of the file or on a
    // read error. Null when all the bytes are in the first window.
    bool (*fill)(ByteSource& source) = nullptr;
    void* file = nullptr;               // for fill
};

// Takes each card the reader finds, in file order. The texts live in the reader's
// line buffer and last only until the call returns.
using CardReceiver = void (*)(void* receiver, std::u16string_view question, std::u16string_view answer);

// Reads the bytes to their end and hands each line with two fields to receive.
// Running out of memory in receive stops the reading and keeps what it has taken.
void ReadQuestions(ByteSource& source, CardReceiver receive, void* receiver);

// The same, adding a card to the deck for each line with two fields.
void ReadQuestions(ByteSource& source, QuestionDeck& deck);

// The same for a question file that is already in memory.
void ReadQuestionBytes(const unsigned char* data, size_t size, QuestionDeck& deck);
