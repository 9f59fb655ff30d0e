// Element lines as meshers write them, one record of plain numbers a line, read a
// line at a time: most of a large deck's bytes are such lines.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vykainp {

#if defined(__SSE2__)
// The number of the `length` digits (1 to 8) at p, read at once (p has 8 bytes).
inline std::uint64_t eight_digit_value(const char* p, int length) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // The digits' values moved to the high bytes, the first in the lowest of them; then
    // pairs, fours and the eight joined.
    std::uint64_t digits = (word - 0x3030303030303030u) << (8 * (8 - length));
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
    return (digits * 10000 + (digits >> 32)) & 0x00000000FFFFFFFFu;
}

// The line at p (72 bytes readable) when it is an element record alone: within its
// first 64 bytes a line break, before it only digits and separators (blanks, tabs,
// carriage returns, commas), exactly `fields` numbers of at most 8 digits. Their
// values into out and the line's length with its break; 0 for any other line, which
// the byte-by-byte reader takes as always.
inline int plain_record_line(const char* p, int fields, long long* out) {
    std::uint64_t digit = 0, separator = 0, line_break = 0;
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i value = _mm_sub_epi8(bytes, zero);
        const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
        const __m128i is_separator = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        const int shift = 16 * k;
        digit |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_digit))) << shift;
        separator |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_separator))) << shift;
        line_break |= static_cast<std::uint64_t>(
                          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))))
            << shift;
    }
    if (line_break == 0) return 0;
    const int length = __builtin_ctzll(line_break);
    const std::uint64_t line = (std::uint64_t(1) << length) - 1;
    if (((digit | separator) & line) != line) return 0;
    std::uint64_t starts = digit & ~(digit << 1) & line, ends = digit & ~(digit >> 1) & line;
    int count = 0;
    for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
        const int first = __builtin_ctzll(starts), last = __builtin_ctzll(ends);
        if (count == fields || last - first >= 8) return 0;
        out[count++] = static_cast<long long>(eight_digit_value(p + first, last - first + 1));
    }
    return count == fields ? length + 1 : 0;
}
#endif

}  // namespace vykainp
