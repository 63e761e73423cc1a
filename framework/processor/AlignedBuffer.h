#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace tamber
{
/** A float array on a 64-byte boundary (what RealFft and wide SIMD loads want). Sizing allocates;
    element access does not. */
class AlignedBuffer
{
public:
    static constexpr std::size_t alignment = 64;

    AlignedBuffer() = default;
    ~AlignedBuffer() { release(); }

    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;

    /** n copies of value, reusing the storage when it is large enough. */
    void assign (std::size_t n, float value)
    {
        if (n > capacity)
        {
            release();
            storage =
                static_cast<float*> (::operator new (n * sizeof (float), std::align_val_t { alignment }));
            capacity = n;
        }

        count = n;
        std::fill (storage, storage + n, value);
    }

    void fill (float value) noexcept
    {
        if (value == 0.0f)
            std::memset (storage, 0, count * sizeof (float)); // all bits zero is +0.0f
        else
            std::fill (storage, storage + count, value);
    }

    float* data() noexcept { return storage; }
    const float* data() const noexcept { return storage; }
    std::size_t size() const noexcept { return count; }
    float& operator[] (std::size_t i) noexcept { return storage[i]; }
    float operator[] (std::size_t i) const noexcept { return storage[i]; }

private:
    void release() noexcept
    {
        if (storage != nullptr)
            ::operator delete (storage, std::align_val_t { alignment });

        storage = nullptr;
        capacity = count = 0;
    }

    float* storage = nullptr;
    std::size_t capacity = 0, count = 0;
};
} // namespace tamber
