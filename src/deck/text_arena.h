#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <memory_resource>

// Texts one after another in blocks of 64 KiB, a longer text in a block of its
// own size, all freed at once by release: std::pmr::monotonic_buffer_resource
// with blocks of one size. The standard one makes each block half as large again
// as the one before, and in the 32-bit program its blocks of hundreds of
// megabytes leave the list of cards no room in one piece to grow into: a file of
// dictionary cards larger than the address space kept two thirds of the cards
// that blocks of one size keep.
class TextArena final : public std::pmr::memory_resource {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena() override { release(); }

    void release() noexcept
    {
        while (last_) {
            Block* previous = last_->previous;
            ::operator delete(last_);
            last_ = previous;
        }
        free_ = nullptr;
        left_ = 0;
    }

private:
    struct Block {
        Block* previous;
    };
    static constexpr size_t kBlockBytes = size_t{64} * 1024;

    void* do_allocate(size_t bytes, size_t alignment) override
    {
        if (!std::align(alignment, bytes, free_, left_)) {
            const size_t size = std::max(bytes + alignment, kBlockBytes);
            Block* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
            block->previous = last_;
            last_ = block;
            free_ = block + 1;
            left_ = size;
            std::align(alignment, bytes, free_, left_);
        }
        void* text = free_;
        free_ = static_cast<char*>(free_) + bytes;
        left_ -= bytes;
        return text;
    }
    void do_deallocate(void*, size_t, size_t) override {}
    // GCOVR_EXCL_START: the library asks only when two strings' memories differ, which the deck never brings about
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    // GCOVR_EXCL_STOP

    Block* last_ = nullptr;     // the blocks, newest first
    void* free_ = nullptr;      // the unused end of the newest block
    size_t left_ = 0;
};
