#include "question_deck.h"

#include <algorithm>

namespace {

// The deck's random source: the same sequence in every run, from state 1, never
// reseeded, shared by every random drill of the process.
uint32_t g_randomState = 1;

int NextRandom()
{
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

void CopyText(std::u16string_view text, char16_t (&buffer)[256])
{
    size_t length = std::min<size_t>(text.size(), 255);
    text.copy(buffer, length);
    buffer[length] = 0;
}

// A longer text gets a block of its own.
constexpr size_t kBlockBytes = size_t{64} * 1024;
constexpr size_t kOwnBlockBytes = kBlockBytes / 4;

} // namespace

void* TextStore::do_allocate(size_t bytes, size_t alignment)
{
    // Strings ask for no more than a pointer's alignment, which every block's start has.
    size_t skip = -reinterpret_cast<uintptr_t>(free_) & (alignment - 1);
    if (skip + bytes > left_) {
        const bool own = bytes > kOwnBlockBytes;
        Block* block = static_cast<Block*>(::operator new(sizeof(Block) + (own ? bytes : kBlockBytes)));
        block->previous = last_;
        last_ = block;
        if (own)
            return block + 1;       // the free end of the block before stays in use
        free_ = reinterpret_cast<char*>(block + 1);
        left_ = kBlockBytes;
        skip = 0;
    }
    void* text = free_ + skip;
    free_ += skip + bytes;
    left_ -= skip + bytes;
    return text;
}

void TextStore::Release()
{
    while (last_) {
        Block* previous = last_->previous;
        ::operator delete(last_);
        last_ = previous;
    }
    free_ = nullptr;
    left_ = 0;
}

QuestionDeck::QuestionDeck()
{
    items.reserve(1000);
}

void QuestionDeck::AddItem(std::u16string_view question, std::u16string_view answer)
{
    // Made in place while there is room: a failure leaves the list as it was.
    if (items.size() < items.capacity()) {
        items.emplace_back(question, answer);
        return;
    }
    // Built before growing, so that a failure at either step leaves the deck as it was.
    QuestionItem item(question, answer, &texts_);
    items.reserve(std::max(items.capacity() + items.capacity() / 2, items.size() + 1));
    items.push_back(std::move(item));
}

void QuestionDeck::AddItem(const char16_t* question, const char16_t* answer)
{
    AddItem(std::u16string_view(question ? question : u""), std::u16string_view(answer ? answer : u""));
}

void QuestionDeck::Clear()
{
    items.clear();
    texts_.Release();
}

void QuestionDeck::DrawNext()
{
    int32_t count = static_cast<int32_t>(items.size());
    if (count == 0) {
        questionText[0] = 0;
        answerText[0] = 0;
        return;
    }
    int32_t card;
    if (randomOrder) {
        card = NextRandom() % count;
    } else {
        card = nextIndex;
        if (card < 0 || card >= count)
            card = 0;
        nextIndex = card + 1;
    }
    CopyText(items[card].question, questionText);
    CopyText(items[card].answer, answerText);
}
