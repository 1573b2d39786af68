#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

constexpr int PIXEL_NOT_COMPUTED = -1;   // in the iteration map
constexpr float GLITCH_FRACTION = 2.0F;  // in the fraction map

// One word per pixel, column after column. Get and Set are safe while other threads use the same pixel, and whoever
// gets a value also sees what its writer had set before it.
template <class Word>
class PixelMap {
public:
    PixelMap() = default;
    PixelMap(int width, int height, Word initial)
        : m_width(width), m_height(height), m_words(static_cast<std::size_t>(width) * height, initial) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_words.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

    Word Get(int x, int y) const { return At(x, y).load(std::memory_order_acquire); }
    void Set(int x, int y, Word value) { At(x, y).store(value, std::memory_order_release); }

    // In one order for all threads: of two threads that each set a word and then get the other's, at least one gets
    // what the other has set.
    Word GetInTurn(int x, int y) const { return At(x, y).load(std::memory_order_seq_cst); }
    void SetInTurn(int x, int y, Word value) { At(x, y).store(value, std::memory_order_seq_cst); }

    // Plain access, for a thread that has the map to itself.
    void Fill(Word value) { m_words.assign(m_words.size(), value); }
    std::span<Word> Words() { return m_words; }
    std::span<const Word> Words() const { return m_words; }
    std::span<Word> Column(int x) { return Words().subspan(static_cast<std::size_t>(x) * m_height, m_height); }
    std::span<const Word> Column(int x) const {
        return Words().subspan(static_cast<std::size_t>(x) * m_height, m_height);
    }

private:
    std::atomic_ref<Word> At(int x, int y) const {
        return std::atomic_ref(const_cast<Word&>(m_words[static_cast<std::size_t>(x) * m_height + y]));
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<Word> m_words;
};
