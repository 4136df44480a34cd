#include "question_reader.h"

#include <new>

#include "code_page.h"

namespace {

// The code page, and two of its tables again with a 0 wherever a byte needs more
// than a look-up: the fast path takes only what these give.
struct Decoder {
    CodePage codePage;
    // Single bytes that stand for a unit other than 0, a comma or LF. CR and 0x1A
    // give 0: the one may begin a CR LF, the other ends the data.
    std::array<char16_t, 256> plainByteUnit;
    // Pairs that form such a unit, with a second byte other than 0x00, CR or 0x1A.
    std::array<std::array<char16_t, 256>, 256> plainPairUnit;

    Decoder();
    void Prepare();
};

constexpr bool IsPlainUnit(char16_t unit)
{
    return unit != 0 && unit != u',' && unit != u'\n';
}

Decoder::Decoder()
{
    for (int byte = 0; byte < 256; ++byte)
        codePage.byteUnit[byte] = static_cast<char16_t>(byte);
    Prepare();
}

void Decoder::Prepare()
{
    for (int byte = 0; byte < 256; ++byte) {
        char16_t unit = codePage.byteUnit[byte];
        bool plain = !codePage.leadByte[byte] && byte != '\r' && byte != 0x1A && IsPlainUnit(unit);
        plainByteUnit[byte] = plain ? unit : 0;
        for (int second = 0; second < 256; ++second) {
            unit = codePage.pairUnit[byte][second];
            plain = codePage.leadByte[byte] && second != 0 && second != '\r' && second != 0x1A && IsPlainUnit(unit);
            plainPairUnit[byte][second] = plain ? unit : 0;
        }
    }
}

// Made on first use, so that it is there whenever a reader or a platform's half needs it.
Decoder& TheDecoder()
{
    static Decoder decoder;     // GCOVR_EXCL_BR_LINE: a guard against other threads; there are none
    return decoder;
}

} // namespace

void UseCodePage(const CodePage& codePage)
{
    Decoder& decoder = TheDecoder();
    decoder.codePage = codePage;
    decoder.Prepare();
}

const CodePage& CodePageInUse()
{
    return TheDecoder().codePage;
}

namespace {

constexpr int kEnd = -1;        // the file's end, a 0x1A or a read error
constexpr int kFailure = -2;    // bytes that are no character

constexpr int kLineUnits = 1023;

// Every later read meets the end of the data.
void EndData(ByteSource& source)
{
    source.fill = nullptr;
    source.next = source.end;
}

bool Refill(ByteSource& source)
{
    if (source.fill && source.fill(source) && source.next != source.end)
        return true;
    EndData(source);
    return false;
}

// The next data byte where the window is used up or the byte is 0x1A or CR: the
// data ends at the first 0x1A, and CR LF reads as a lone LF.
int NextByteSlowly(ByteSource& source)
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

inline int NextByte(ByteSource& source)
{
    if (source.next != source.end && *source.next != 0x1A && *source.next != '\r')
        return *source.next++;
    return NextByteSlowly(source);
}

// The next character's unit, kEnd or kFailure, one byte at a time: the way for what
// the fast path leaves, the ends of windows among it. A lead byte always takes the
// next byte with it, so a comma or LF in the second place belongs to the character.
int NextUnit(ByteSource& source, const CodePage& codePage)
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

// One line's units, and its first two fields, found as the commas come.
struct Line {
    char16_t units[kLineUnits];
    int fieldStart;                     // where the field being read begins
    int questionBegin, questionEnd;     // an end of 0: not found yet
    int answerBegin, answerEnd;

    void Start() { fieldStart = questionEnd = answerEnd = 0; }

    // A comma or the text's end at `at` closes the field before it, unless it is empty.
    void EndField(int at)
    {
        if (at > fieldStart) {
            if (questionEnd == 0) {
                questionBegin = fieldStart;
                questionEnd = at;
            } else if (answerEnd == 0) {
                answerBegin = fieldStart;
                answerEnd = at;
            }
        }
        fieldStart = at + 1;
    }

    bool HasCard() const { return answerEnd != 0; }
    std::u16string_view Question() const { return {units + questionBegin, size_t(questionEnd - questionBegin)}; }
    std::u16string_view Answer() const { return {units + answerBegin, size_t(answerEnd - answerBegin)}; }
};

// After a zero unit, which ends the line's text: the rest of the line is read and dropped.
void SkipRestOfLine(ByteSource& source, const CodePage& codePage, int length)
{
    while (length < kLineUnits) {
        int unit = NextUnit(source, codePage);
        if (unit < 0)
            return;
        ++length;
        if (unit == '\n')
            return;
    }
}

// Reads up to and including a LF, at most 1023 units, in one pass that decodes and
// finds the fields. False when the data ends or fails to decode before the first unit.
bool ReadLine(ByteSource& source, const Decoder& decoder, Line& line)
{
    line.Start();
    int length = 0;
    for (;;) {
        // Ordinary characters, commas and line ends while two bytes are left in the
        // window, so a pair or a CR LF never needs the next window here. Bytes 0x2C
        // and 0x0A stand for the comma and LF in both modes of decoding.
        const unsigned char* next = source.next;
        const unsigned char* const end = source.end;
        while (length < kLineUnits && end - next >= 2) {
            unsigned char byte = *next;
            if (char16_t unit = decoder.plainByteUnit[byte]) {
                line.units[length++] = unit;
                ++next;
            } else if (char16_t pair = decoder.plainPairUnit[byte][next[1]]) {
                line.units[length++] = pair;
                next += 2;
            } else if (byte == ',') {
                line.EndField(length);
                line.units[length++] = u',';
                ++next;
            } else if (byte == '\n' || (byte == '\r' && next[1] == '\n')) {
                next += byte == '\r' ? 2 : 1;
                line.units[length++] = u'\n';
                source.next = next;
                line.EndField(length);
                return true;
            } else {
                break;
            }
        }
        source.next = next;
        if (length == kLineUnits)
            break;

        int unit = NextUnit(source, decoder.codePage);
        if (unit < 0) {
            if (length == 0)
                return false;
            break;
        }
        if (unit == 0) {
            line.EndField(length);
            SkipRestOfLine(source, decoder.codePage, length + 1);
            return true;
        }
        if (unit == ',')
            line.EndField(length);
        line.units[length++] = static_cast<char16_t>(unit);
        if (unit == '\n')
            break;
    }
    line.EndField(length);
    return true;
}

void AddToDeck(void* deck, std::u16string_view question, std::u16string_view answer)
{
    static_cast<QuestionDeck*>(deck)->AddItem(question, answer);
}

} // namespace

void ReadQuestions(ByteSource& source, CardReceiver receive, void* receiver)
{
    const Decoder& decoder = TheDecoder();
    Line line;
    try {
        while (ReadLine(source, decoder, line)) {
            if (line.HasCard())
                receive(receiver, line.Question(), line.Answer());
        }
    } catch (const std::bad_alloc&) {   // GCOVR_EXCL_BR_LINE: nothing else is thrown
        // Out of memory: the receiver keeps what it took and the caller closes the file.
    }
}

void ReadQuestions(ByteSource& source, QuestionDeck& deck)
{
    ReadQuestions(source, AddToDeck, &deck);
}

void ReadQuestionBytes(const unsigned char* data, size_t size, QuestionDeck& deck)
{
    ByteSource source;
    source.next = data;
    source.end = data + size;
    ReadQuestions(source, deck);
}
