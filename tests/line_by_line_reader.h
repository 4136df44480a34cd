#pragma once

// The question file reader as it reads most plainly: one unit, one line, one field
// at a time. The program's reader does the same in one pass over each window; the
// fuzzer and the tests hold the two against each other.

#include <new>

#include "code_page.h"
#include "question_reader.h"

namespace line_by_line {

constexpr int kEnd = -1;
constexpr int kFailure = -2;
constexpr int kLineUnits = 1023;

inline void EndData(ByteSource& source)
{
    source.fill = nullptr;
    source.next = source.end;
}

inline bool Refill(ByteSource& source)
{
    if (source.fill && source.fill(source) && source.next != source.end)
        return true;
    EndData(source);
    return false;
}

// The next data byte: the data ends at the first 0x1A, and CR LF reads as LF.
inline int NextByte(ByteSource& source)
{
    if (source.next == source.end && !Refill(source))
        return kEnd;
    unsigned char byte = *source.next++;
    if (byte == 0x1A) {
        EndData(source);
        return kEnd;
    }
    if (byte == '\r' && (source.next != source.end || Refill(source)) && *source.next == '\n') {
        ++source.next;
        return '\n';
    }
    return byte;
}

inline int NextUnit(ByteSource& source, const CodePage& codePage)
{
    int byte = NextByte(source);
    if (byte < 0)
        return kEnd;
    if (codePage.leadByte[byte]) {
        int second = NextByte(source);
        if (second < 0)
            return kEnd;
        if (char16_t unit = codePage.pairUnit[byte][second])
            return unit;
        return second == 0 ? kFailure : kNoCharacterUnit;
    }
    if (char16_t unit = codePage.byteUnit[byte]; unit != 0 || byte == 0)
        return unit;
    return kFailure;
}

inline bool ReadLine(ByteSource& source, const CodePage& codePage, char16_t (&line)[kLineUnits + 1])
{
    int length = 0;
    while (length < kLineUnits) {
        int unit = NextUnit(source, codePage);
        if (unit < 0)
            break;
        line[length++] = static_cast<char16_t>(unit);
        if (unit == '\n')
            break;
    }
    line[length] = 0;
    return length > 0;
}

// The next run of units between commas, ended with a zero in place of its comma;
// null when the text, which ends at its first zero, has no more.
inline char16_t* NextField(char16_t*& cursor)
{
    while (*cursor == u',')
        ++cursor;
    if (*cursor == 0)
        return nullptr;
    char16_t* field = cursor;
    while (*cursor != 0 && *cursor != u',')
        ++cursor;
    if (*cursor != 0)
        *cursor++ = 0;
    return field;
}

} // namespace line_by_line

inline void ReadQuestionsLineByLine(ByteSource& source, QuestionDeck& deck)
{
    using namespace line_by_line;
    char16_t line[kLineUnits + 1];
    try {
        while (ReadLine(source, CodePageInUse(), line)) {
            char16_t* cursor = line;
            char16_t* question = NextField(cursor);
            char16_t* answer = question ? NextField(cursor) : nullptr;
            if (answer)
                deck.AddItem(question, answer);
        }
    } catch (const std::bad_alloc&) {
    }
}
