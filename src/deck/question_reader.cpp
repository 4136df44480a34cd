#include "question_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "code_page.h"

namespace {

struct ByteRange {
    unsigned char first, last;
};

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

// The code page again, as the fast paths take it.
struct Decoder {
    CodePage codePage;
    // The unit of a character the fast paths take as it is, at Index(first byte, next
    // byte): a pair's at its two bytes, a single byte's at itself before any byte.
    // 0 for what they leave to NextUnit: a unit 0, LF or comma other than byte 0x2C's,
    // a byte 0x00, CR, LF or 0x1A alone, and a lead byte before 0x00, CR or 0x1A. A pair
    // that is no character has kNoCharacterUnit. Bytes 0x0A, 0x0D and 0x2C stand for
    // LF, CR and the comma in both modes of decoding: the fast paths find line ends
    // and commas by these bytes.
    std::array<char16_t, 256 * 256> plainUnit;
    // The lead bytes again, as ranges for looking at many bytes at once.
    std::array<ByteRange, 128> leadRanges;      // room for every other byte
    int leadRangeCount;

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
            if (byte == ',')
                unit = u',';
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

    leadRangeCount = 0;
    bool previousIsLead = false;
    for (int byte = 0; byte < 256; ++byte) {
        const bool lead = codePage.leadByte[byte];
        if (lead && !previousIsLead)
            leadRanges[leadRangeCount++].first = static_cast<unsigned char>(byte);
        if (lead)
            leadRanges[leadRangeCount - 1].last = static_cast<unsigned char>(byte);
        previousIsLead = lead;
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

// 64 bytes of a window from a character's start, looked at all at once: which of
// them begin the characters of its first 63 bytes, and which of those end a line or
// are commas. Bit i stands for byte base[i]; the 64th byte is there for the pair or
// CR LF that begins in the 63rd. The bytes are paired as if no CR LF stood inside a
// pair; a pair with CR in the second place is left to NextUnit, which undoes that.
struct Block {
    static constexpr int kBytes = 64;

    const unsigned char* base = nullptr;    // null: none yet
    uint64_t starts;
    uint64_t lineEnds;      // LF, or the CR of a CR LF
    uint64_t commas;

    // GCOVR_EXCL_BR_START: at >= base always holds, as the block is forgotten wherever the window may change
    bool Holds(const unsigned char* at) const { return base && at >= base && at < base + kBytes - 1; }
    // GCOVR_EXCL_BR_STOP
    void Forget() { base = nullptr; }
    void Describe(const unsigned char* at, const Decoder& decoder);

    // The bits of the bytes from at, which the block holds, to its end.
    uint64_t Ahead(const unsigned char* at) const { return ~uint64_t(0) << (at - base); }
    // Where the line that ends at the line end at bit i goes on.
    const unsigned char* After(int i) const { return base + i + (base[i] == '\r' ? 2 : 1); }
    char16_t* Decode(const Decoder& decoder, uint64_t characters, char16_t* out) const;
};

#if defined(__SSE2__)

// One bit for each of the 16 bytes, set where a comparison held.
uint64_t Bits(__m128i bytes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

void Block::Describe(const unsigned char* at, const Decoder& decoder)
{
    base = at;
    constexpr int kVectors = kBytes / 16;
    __m128i bytes[kVectors], leads[kVectors];
    for (int i = 0; i < kVectors; ++i) {
        bytes[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at) + i);
        leads[i] = _mm_setzero_si128();
    }
    for (int range = 0; range < decoder.leadRangeCount; ++range) {
        // first <= byte <= last as byte - first <= last - first, without sign
        const __m128i first = _mm_set1_epi8(static_cast<char>(decoder.leadRanges[range].first));
        const __m128i span = _mm_set1_epi8(static_cast<char>(decoder.leadRanges[range].last - decoder.leadRanges[range].first));
        for (int i = 0; i < kVectors; ++i)
            leads[i] = _mm_or_si128(leads[i], _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(bytes[i], first), span), span));
    }
    uint64_t lead = 0, lineFeed = 0, carriageReturn = 0, comma = 0;
    for (int i = 0; i < kVectors; ++i) {
        lead |= Bits(leads[i]) << 16 * i;
        lineFeed |= Bits(_mm_cmpeq_epi8(bytes[i], _mm_set1_epi8('\n'))) << 16 * i;
        carriageReturn |= Bits(_mm_cmpeq_epi8(bytes[i], _mm_set1_epi8('\r'))) << 16 * i;
        comma |= Bits(_mm_cmpeq_epi8(bytes[i], _mm_set1_epi8(','))) << 16 * i;
    }
    // A run of lead bytes begins with a character, since every byte before it is a
    // character or a second byte. Its bytes are lead, second, lead, ... and the byte
    // after a run of odd length is a second byte. Adding its first bit to each run
    // that begins on an even bit clears those runs: the lead bytes left are the runs
    // that begin on odd bits.
    constexpr uint64_t kEvenBits = 0x5555555555555555, kOddBits = ~kEvenBits;
    const uint64_t runsOnOddBits = lead & (lead + (lead & ~(lead << 1) & kEvenBits));
    const uint64_t seconds = ((lead & ~runsOnOddBits) << 1 & kOddBits) | (runsOnOddBits << 1 & kEvenBits);
    starts = ~seconds & (~uint64_t(0) >> 1);
    lineEnds = starts & (lineFeed | (carriageReturn & lineFeed >> 1));
    commas = starts & comma;
}

// The bits below the lowest one set: all of them where none is.
uint64_t Below(uint64_t bits)
{
    return (bits & -bits) - 1;
}

// Writes the units of the characters at the set bits to out, and returns their end,
// or null when one of them has no unit in the table.
char16_t* Block::Decode(const Decoder& decoder, uint64_t characters, char16_t* out) const
{
    char16_t lowest = 0xFFFF;
    for (uint64_t left = characters; left != 0; left &= left - 1) {
        const char16_t unit = decoder.plainUnit[IndexAt(base + std::countr_zero(left))];
        *out++ = unit;
        lowest = std::min(lowest, unit);
    }
    return lowest != 0 ? out : nullptr;
}

// The set bits of a mask, counted without a call into the compiler's library, which
// std::popcount makes where the target has no instruction for it.
int CountBits(uint64_t bits)
{
    bits -= bits >> 1 & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + (bits >> 2 & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(bits * 0x0101010101010101 >> 56);
}

// Takes the line's characters block by block while the tables give their units:
// true when the line ends among them, false to go on another way from source.next.
bool ReadBlocks(ByteSource& source, const Decoder& decoder, Block& block, Line& line)
{
    while (line.length <= kLineUnits - (Block::kBytes - 1) && source.end - source.next >= Block::kBytes) {
        if (!block.Holds(source.next))
            block.Describe(source.next, decoder);
        const unsigned char* const base = block.base;
        const uint64_t ahead = block.Ahead(source.next);
        const uint64_t lineEnds = block.lineEnds & ahead;
        const uint64_t characters = block.starts & ahead & Below(lineEnds);

        const char16_t* const end = block.Decode(decoder, characters, line.units + line.length);
        if (!end) {
            // Taken again a byte at a time, up to what needs more than a table.
            source.next = base + std::countr_zero(characters);
            return false;
        }
        // A comma's place among the units is the number of characters before it.
        for (uint64_t commas = block.commas & characters; commas != 0; commas &= commas - 1)
            line.commas[line.commaCount++] = static_cast<short>(line.length + CountBits(characters & Below(commas)));
        line.length = static_cast<int>(end - line.units);

        if (lineEnds != 0) {
            source.next = block.After(std::countr_zero(lineEnds));
            line.Append(u'\n');
            return true;
        }
        // The block's last character ends in byte 63 or 64.
        const int last = 63 - std::countl_zero(characters);
        source.next = base + last + 1 + decoder.codePage.leadByte[base[last]];
    }
    return false;
}

// Most lines are short and begin with a question and an answer. One that ends in a
// block, whose characters all have units in the table, is handed on from the block
// with no line buffer's bookkeeping, and true returned. Any other line is left to
// ReadLine, with nothing taken.
bool ReadShortLine(ByteSource& source, const Decoder& decoder, Block& block, Line& line,
                   CardReceiver receive, void* receiver)
{
    if (source.end - source.next < Block::kBytes)
        return false;
    // The block the line before ended in often holds this line's end too.
    uint64_t ahead = block.Holds(source.next) ? block.Ahead(source.next) : 0;
    if ((block.lineEnds & ahead) == 0) {
        block.Describe(source.next, decoder);
        ahead = ~uint64_t(0);
    }
    const uint64_t lineEnds = block.lineEnds & ahead;
    if (lineEnds == 0)
        return false;
    const uint64_t characters = block.starts & ahead & Below(lineEnds);
    char16_t* const end = block.Decode(decoder, characters, line.units);
    if (!end)
        return false;
    // The question ends at the first comma, or with the line where it has none; the
    // answer at the second comma, or with the line, whose LF it keeps as
    // Line::FindCard does.
    *end = u'\n';
    const uint64_t commas = block.commas & characters;
    const uint64_t laterCommas = commas & (commas - 1);
    const int questionEnd = CountBits(characters & Below(commas));
    const int answerEnd = laterCommas ? CountBits(characters & Below(laterCommas)) : static_cast<int>(end - line.units) + 1;
    if (questionEnd == 0 || answerEnd == questionEnd + 1)
        return false;           // an empty field or a single one, for FindCard
    source.next = block.After(std::countr_zero(lineEnds));
    receive(receiver, {line.units, size_t(questionEnd)}, {line.units + questionEnd + 1, size_t(answerEnd - questionEnd - 1)});
    return true;
}

#endif

// Reads up to and including a LF, at most 1023 units, in one pass that decodes and
// marks the commas. False when the data ends or fails to decode before the first unit.
bool ReadLine(ByteSource& source, const Decoder& decoder, Block& block, Line& line)
{
    line.Start();
    for (;;) {
#if defined(__SSE2__)
        // Without SSE2 bytes are classified no faster than they are decoded, and they
        // are all taken a character at a time.
        if (ReadBlocks(source, decoder, block, line))
            break;
#endif

        // A character at a time while two bytes are left in the window, so that a pair
        // or a CR LF never needs the next window here. Branches on the character's
        // length and on commas, which text of one kind keeps predictable.
        const unsigned char* next = source.next;
        const unsigned char* const end = source.end;
        int length = line.length;
        bool lineEnded = false;
        while (length < kLineUnits && end - next >= 2) {
            const unsigned byte = *next;
            // A lead byte's column 0 holds 0: a plain single byte gives its unit there.
            if (const char16_t unit = decoder.plainUnit[Index(byte, 0)]) {
                if (unit == u',')
                    line.commas[line.commaCount++] = static_cast<short>(length);
                line.units[length++] = unit;
                ++next;
            } else if (const char16_t pair = decoder.plainUnit[IndexAt(next)]) {
                line.units[length++] = pair;
                next += 2;
            } else {
                lineEnded = byte == '\n' || (byte == '\r' && next[1] == '\n');
                if (lineEnded) {
                    next += byte == '\r' ? 2 : 1;
                    line.units[length++] = u'\n';
                }
                break;
            }
        }
        source.next = next;
        line.length = length;
        if (lineEnded || line.length == kLineUnits)
            break;

        // One character the tables leave, maybe across the end of the window.
        block.Forget();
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
    Block block;
    Line line;
    try {
        for (;;) {
#if defined(__SSE2__)
            if (ReadShortLine(source, decoder, block, line, receive, receiver))
                continue;
#endif
            if (!ReadLine(source, decoder, block, line))
                break;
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
