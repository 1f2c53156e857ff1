/*
 * Converts between encoded image bytes and rows of RGBA pixels. Decode sends JPEG data to
 * TurboJPEG and everything else to stb_image, and both paths end in four bytes a pixel whatever
 * the file held. The encoders return an empty string for an empty image, which SavePng takes as
 * failure.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>

namespace bly {
namespace {

uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(Clamp01(channel) * 255.f));
}

// FF D8 opens every JPEG stream. This only picks the decoder; whether the rest is sound shows when
// decoding.
bool IsJpeg(std::string_view bytes) {
    return bytes.size() > 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8;
}

std::optional<Image> DecodeJpeg(std::string_view bytes, std::string* error) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::optional<Image> image;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colourspace) == 0 &&
        width > 0 && height > 0) {
        // The header gives the size, so the buffer is allocated before the pixels are decoded
        // straight into it. A pitch of 0 means tightly packed rows.
        image.emplace(width, height);
        if (tjDecompress2(handle, data, static_cast<unsigned long>(bytes.size()), image->Pixels().data(), width, 0,
                          height, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0) {
            // Drops partly decoded pixels, so the caller gets a whole image or none.
            image.reset();
        }
    }
    // The message is read from the handle, so this comes before tjDestroy.
    if (!image && error) *error = std::string("broken JPEG: ") + tjGetErrorStr2(handle);
    tjDestroy(handle);
    return image;
}

// stb_image_write may deliver its output in several pieces, so each is appended.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

Image::Image(int width, int height, Color fill) : _width(width), _height(height) {
    // Widened before multiplying: 30000 x 30000 x 4 would overflow an int.
    _pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t rgba[4] = {ToByte(fill.R), ToByte(fill.G), ToByte(fill.B), ToByte(fill.A)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], rgba, 4);
}

// The caller keeps x and y inside the image. In one 10 wide, (2, 1) is pixel 12, at byte 48.
Color Image::GetPixel(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return {_pixels[at] / 255.f, _pixels[at + 1] / 255.f, _pixels[at + 2] / 255.f, _pixels[at + 3] / 255.f};
}

void Image::SetPixel(int x, int y, const Color& color) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    _pixels[at] = ToByte(color.R);
    _pixels[at + 1] = ToByte(color.G);
    _pixels[at + 2] = ToByte(color.B);
    _pixels[at + 3] = ToByte(color.A);
}

// Swaps the outermost rows and works inward; with five rows, 0 and 4 swap, then 1 and 3, and row 2
// stays.
void Image::FlipRows() {
    const size_t row = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> swap(row);
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = _pixels.data() + static_cast<size_t>(top) * row;
        uint8_t* b = _pixels.data() + static_cast<size_t>(bottom) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

std::optional<Image> Image::Decode(std::string_view bytes, std::string* error) {
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels, which makes the decoded size match the copy below;
    // channels receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!decoded) {
        if (error) *error = std::string("not a readable image: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Image image(width, height);
    std::memcpy(image._pixels.data(), decoded, image._pixels.size());
    stbi_image_free(decoded);
    return image;
}

std::string Image::EncodePng() const {
    std::string out;
    if (Empty()) return out;
    stbi_write_png_to_func(&AppendBytes, &out, _width, _height, 4, _pixels.data(), _width * 4);
    return out;
}

std::string Image::EncodeJpeg(int quality) const {
    std::string out;
    if (Empty()) return out;
    tjhandle handle = tjInitCompress();
    if (!handle) return out;
    // Starting from null lets TurboJPEG allocate the output, which is why tjFree releases it.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle, _pixels.data(), _width, 0, _height, TJPF_RGBA, &jpeg, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT) == 0) {
        out.assign(reinterpret_cast<const char*>(jpeg), size);
    }
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

// Encodes before opening the file, so an empty image does not truncate one already there. The
// stream's state also reports a failed open.
bool Image::SavePng(const std::string& path) const {
    const std::string png = EncodePng();
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace bly
