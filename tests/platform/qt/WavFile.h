#pragma once
// Writes a silent 16-bit mono PCM WAV file of a given length, for tests of clip lengths.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_wav {

inline void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}

// `extraChunk` puts a LIST chunk of odd size before the format, as some editors write.
inline void writeWav(const std::filesystem::path& file, double seconds, bool extraChunk = false) {
    std::filesystem::create_directories(file.parent_path());
    constexpr std::uint32_t rate = 8000;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + data + (extraChunk ? 8 + 4 : 0));
    out.write("WAVE", 4);
    if (extraChunk) {
        out.write("LIST", 4);
        put32(out, 3);
        out.write("abc\0", 4);  // 3 bytes and the pad byte
    }
    out.write("fmt ", 4);
    put32(out, 16);
    put16(out, 1);         // PCM
    put16(out, 1);         // mono
    put32(out, rate);
    put32(out, rate * 2);  // bytes per second
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
    for (std::uint32_t i = 0; i < samples; ++i) put16(out, 0);
}

}  // namespace testing_wav
