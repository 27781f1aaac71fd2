/*
 * Computes a CRC-32C either eight bytes at a time with the SSE4.2 instruction or byte by byte
 * through a table built at compile time. Both ways start from all ones and invert the result, so
 * empty input gives 0.
 */
#include "platform/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
#define LUMORA_CRC32C_SSE42 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0x82F63B78;  // reflected

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Entry i is the remainder of byte i after eight shifts. For i = 128, seven shifts leave 1
        // and the eighth gives kPolynomial itself.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

#ifdef LUMORA_CRC32C_SSE42
__attribute__((target("sse4.2"))) std::uint32_t hardware(const char *p, std::size_t n)
{
    std::uint64_t crc = 0xFFFFFFFFu;
    auto word = [](const char *at) {
        std::uint64_t w;
        // memcpy reads the word at any alignment.
        std::memcpy(&w, at, 8);
        return w;
    };
    // Four words a turn: the loop's own instructions are spread over 32 bytes.
    for (; n >= 32; p += 32, n -= 32) {
        crc = _mm_crc32_u64(crc, word(p));
        crc = _mm_crc32_u64(crc, word(p + 8));
        crc = _mm_crc32_u64(crc, word(p + 16));
        crc = _mm_crc32_u64(crc, word(p + 24));
    }
    for (; n >= 8; p += 8, n -= 8)
        crc = _mm_crc32_u64(crc, word(p));
    // The instruction leaves the upper 32 bits zero, so narrowing loses nothing.
    auto c = std::uint32_t(crc);
    for (; n > 0; ++p, --n)
        c = _mm_crc32_u8(c, static_cast<unsigned char>(*p));
    return ~c;
}
#endif

}  // namespace

std::uint32_t crc32cPortable(QByteArrayView bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = kTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::uint32_t crc32c(QByteArrayView bytes)
{
#ifdef LUMORA_CRC32C_SSE42
    // The processor is asked once; later calls reuse the answer.
    static const bool hasInstruction = __builtin_cpu_supports("sse4.2");
    if (hasInstruction)
        return hardware(bytes.data(), std::size_t(bytes.size()));
#endif
    return crc32cPortable(bytes);
}
