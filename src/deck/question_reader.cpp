#include "question_reader.h"

#include <algorithm>
#include <new>

#include "code_page.h"

namespace {

// Where the character of a byte and the byte after it is in Decoder::plainUnit: the
// two bytes read as one little-endian number, which one load gives.
constexpr unsigned Index(unsigned first, unsigned next)
{
    return next << 8 | first;
}

inline unsigned IndexAt(const unsigned char* at)
{
    return Index(at[0], at[1]);
}

// The code page again, as the reader's loop takes it.
struct Decoder {
    CodePage codePage;
    // The unit of a character the loop takes as it is, at Index(first byte, next
    // byte): a pair's at its two bytes, a single byte's at itself before any byte.
    // 0 for what it leaves to its slower branches: the comma byte, which it notes,
    // and for NextUnit a unit 0, LF or comma other than from bytes 0x0A and 0x2C, a
    // byte 0x00, CR, LF or 0x1A alone, and a lead byte before 0x00, CR or 0x1A. A pair
    // that is no character has kNoCharacterUnit. Bytes 0x0A, 0x0D and 0x2C stand for
    // LF, CR and the comma in both modes of decoding: the loop finds line ends and
    // commas by these bytes.
    std::array<char16_t, size_t{256} * 256> plainUnit;

    Decoder();
    void Prepare();
};

Decoder::Decoder()
{
    for (int byte = 0; byte < 256; ++byte)
        codePage.byteUnit[byte] = static_cast<char16_t>(byte);
    Prepare();
}

void Decoder::Prepare()
{
    auto plain = [](char16_t unit) { return unit != 0 && unit != u'\n' && unit != u','; };
    for (int byte = 0; byte < 256; ++byte) {
        if (!codePage.leadByte[byte]) {
            char16_t unit = codePage.byteUnit[byte];
            if (byte == '\r' || byte == 0x1A || !plain(unit))
                unit = 0;
            for (int next = 0; next < 256; ++next)
                plainUnit[Index(byte, next)] = unit;
            continue;
        }
        for (int second = 0; second < 256; ++second) {
            char16_t unit = codePage.pairUnit[byte][second];
            if (unit == 0)
                unit = kNoCharacterUnit;
            const bool plainSecond = second != 0 && second != '\r' && second != 0x1A;
            plainUnit[Index(byte, second)] = plainSecond && plain(unit) ? unit : 0;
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

void FillCodePage(const std::function<void(CodePage& codePage)>& fill)
{
    Decoder& decoder = TheDecoder();
    fill(decoder.codePage);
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

// One line's units, and where its commas are.
struct Line {
    char16_t units[kLineUnits];
    short commas[kLineUnits];
    int length;
    int commaCount;
    int textEnd;            // where a zero unit ended the text, or the length
    int questionBegin, questionEnd;
    int answerBegin, answerEnd;

    void Start() { length = commaCount = 0; }

    void Append(char16_t unit)
    {
        if (unit == u',')
            commas[commaCount++] = static_cast<short>(length);
        units[length++] = unit;
    }

    // Finds the first two non-empty fields of the text: false when there are fewer.
    bool FindCard()
    {
        int fieldStart = 0;
        bool question = false;
        for (int comma = 0; comma <= commaCount; ++comma) {
            const int end = comma < commaCount ? commas[comma] : textEnd;
            if (end > fieldStart) {
                if (question) {
                    answerBegin = fieldStart;
                    answerEnd = end;
                    return true;
                }
                questionBegin = fieldStart;
                questionEnd = end;
                question = true;
            }
            fieldStart = end + 1;
        }
        return false;
    }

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
// marks the commas. False when the data ends or fails to decode before the first unit.
bool ReadLine(ByteSource& source, const Decoder& decoder, Line& line)
{
    line.Start();
    for (;;) {
        // A character at a time while two bytes are left in the window, so that a pair
        // or a CR LF never needs the next window here. A character takes one byte or
        // two and gives one unit, so one bound keeps both the window's last byte and
        // the line's last unit out of the loop. Branches on the character's length,
        // which text of one kind keeps predictable; a comma takes a branch of its own,
        // so that runs of single bytes pay nothing for it.
        const unsigned char* next = source.next;
        int length = line.length;
        const ptrdiff_t room = std::min<ptrdiff_t>(source.end - next - 1, kLineUnits - length);
        const unsigned char* const stop = next + std::max<ptrdiff_t>(room, 0);
        bool lineEnded = false;
        while (next < stop) {
            // A lead byte's column 0 holds 0: a plain single byte gives its unit there.
            if (const char16_t unit = decoder.plainUnit[Index(*next, 0)]) {
                line.units[length++] = unit;
                ++next;
            } else if (const char16_t pair = decoder.plainUnit[IndexAt(next)]) {
                line.units[length++] = pair;
                next += 2;
            } else if (*next == ',') {
                line.commas[line.commaCount++] = static_cast<short>(length);
                line.units[length++] = u',';
                ++next;
            } else {
                lineEnded = *next == '\n' || (*next == '\r' && next[1] == '\n');
                if (lineEnded) {
                    next += *next == '\r' ? 2 : 1;
                    line.units[length++] = u'\n';
                }
                break;
            }
        }
        source.next = next;
        line.length = length;
        if (lineEnded || line.length == kLineUnits)
            break;
        if (next == stop && source.end - next >= 2)
            continue;           // the bound came before the window's end

        // One character the tables leave, maybe across the end of the window.
        int unit = NextUnit(source, decoder.codePage);
        if (unit < 0) {
            if (line.length == 0)
                return false;
            break;
        }
        if (unit == 0) {
            line.textEnd = line.length;
            SkipRestOfLine(source, decoder.codePage, line.length + 1);
            return true;
        }
        line.Append(static_cast<char16_t>(unit));
        if (unit == '\n')
            break;
    }
    line.textEnd = line.length;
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
    Line line{};
    try {
        while (ReadLine(source, decoder, line)) {
            if (line.FindCard())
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
