/*
 * Turns the bytes of a RIFF WAVE file into 16-bit samples and back. The reader walks the chunks in
 * file order, checks each declared size against the bytes left before it touches the body, and
 * steps over chunks it does not know. A refusal leaves as an exception that starts with the file's
 * name. The writer emits just the two chunks the reader needs, the format ahead of the data.
 */
#include "platform/audio/WavFile.h"

#include <cstring>

#include "platform/core/Assets.h"

namespace bly {
namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr int BitsPerSample = 16;
constexpr int MaxSampleRate = 384000;

// The caller must have checked that `at + size` lies within `bytes`. The cast to unsigned char
// comes first because a char of 0x80 or above may be negative and would set the upper bits. Bytes
// 44 AC read as 0xAC44 = 44100.
uint32_t ReadLittle(std::string_view bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void PutLittle(std::string& out, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 255);
}

}  // namespace

WavData ReadWav(std::string_view bytes, const std::string& file) {
    const auto fail = [&](const std::string& why) { throw AssetError(file + ": " + why); };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") fail("not a WAVE file");
    WavData data;
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = ReadLittle(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Subtracting cannot wrap, since the loop condition keeps `body` within the bytes; adding
        // a huge `size` to `body` could on a 32-bit host.
        if (size > bytes.size() - body) fail("chunk \"" + std::string(id) + "\" runs past the end");
        if (id == "fmt ") {
            if (size < 16) fail("format chunk too short");
            const uint32_t format = ReadLittle(bytes, body, 2);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format, at offset 24, hence the 26 bytes.
            const bool extensiblePcm =
                format == FormatExtensible && size >= 26 && ReadLittle(bytes, body + 24, 2) == FormatPcm;
            if (format != FormatPcm && !extensiblePcm) fail("not PCM");
            data.Channels = static_cast<int>(ReadLittle(bytes, body + 2, 2));
            data.SampleRate = static_cast<int>(ReadLittle(bytes, body + 4, 4));
            if (data.Channels != 1 && data.Channels != 2) fail("only mono and stereo are played");
            if (data.SampleRate <= 0 || data.SampleRate > MaxSampleRate) fail("sample rate out of range");
            if (ReadLittle(bytes, body + 14, 2) != BitsPerSample) fail("not 16-bit");
            haveFormat = true;
        } else if (id == "data") {
            // The frame size below needs the channel count.
            if (!haveFormat) fail("data before the format");
            const size_t frameBytes = 2 * static_cast<size_t>(data.Channels);
            // The division drops an incomplete last frame: 10 bytes of stereo make 2 frames, so 4
            // samples and 8 bytes copied.
            data.Samples.resize(size / frameBytes * static_cast<size_t>(data.Channels));
            if (!data.Samples.empty())  // The host is little-endian, as the file is.
                std::memcpy(data.Samples.data(), bytes.data() + body, data.Samples.size() * 2);
            haveData = true;
        }
        at = body + size + (size & 1);  // Chunks are padded to even lengths.
    }
    if (!haveFormat || !haveData) fail("no format or no data");
    return data;
}

std::string WriteWav(const WavData& data) {
    const uint32_t dataBytes = static_cast<uint32_t>(data.Samples.size() * 2);
    const uint32_t channels = static_cast<uint32_t>(data.Channels);
    std::string out = "RIFF";
    // Everything after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header.
    PutLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittle(out, 16, 4);
    PutLittle(out, FormatPcm, 2);
    PutLittle(out, channels, 2);
    PutLittle(out, static_cast<uint32_t>(data.SampleRate), 4);
    // Bytes a second, then bytes a frame: 44100 Hz stereo gives 176400 and 4.
    PutLittle(out, static_cast<uint32_t>(data.SampleRate) * channels * 2, 4);
    PutLittle(out, channels * 2, 2);
    PutLittle(out, BitsPerSample, 2);
    out += "data";
    PutLittle(out, dataBytes, 4);
    out.append(reinterpret_cast<const char*>(data.Samples.data()), dataBytes);
    return out;
}

}  // namespace bly
