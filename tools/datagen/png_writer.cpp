// PNG and BMP writers. Settings are fixed and no time chunk is written, so
// the same pixels always give the same bytes.
#include <cstdio>
#include <png.h>
#include <stdexcept>

#include "pictures_common.h"

namespace pictures {

namespace {

// Shared PNG writer. Pixels holds height rows of width*channels 8-bit samples, top row first, and
// channels must agree with colorType, or every row after the first is read with the wrong stride.
void WritePng(const std::string& path, int width, int height, int colorType, int channels,
              const std::vector<uint8_t>& pixels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the handler frees both structs, closes
    // the file and turns the failure into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    // Level 6 with adaptive filters: small files at a speed the build can afford.
    png_set_compression_level(png, 6);
    // Eight bits per sample and no interlacing, so each row passed below is exactly width*channels
    // bytes.
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Little-endian, as BMP requires: 0x1234 is written as 0x34, then 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

void WritePngRgb(const std::string& path, const RgbImage& image)
{
    WritePng(path, image.w, image.h, PNG_COLOR_TYPE_RGB, 3, image.px);
}

void WritePngGrey(const std::string& path, const GreyImage& image)
{
    WritePng(path, image.w, image.h, PNG_COLOR_TYPE_GRAY, 1, image.px);
}

void WritePngRgba(const std::string& path, const RgbaImage& image)
{
    WritePng(path, image.w, image.h, PNG_COLOR_TYPE_RGB_ALPHA, 4, image.px);
}

void WriteBmp(const std::string& path, const RgbImage& image)
{
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes of pixels, and (15 +
    // 3) & ~3 rounds that to 16.
    const uint32_t rowBytes = (image.w * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * image.h;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // A 14-byte file header and a 40-byte info header make the 54 bytes before the pixels, so 54
    // is also the pixel offset written two fields later.
    Put32(out, 54 + dataSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, image.w);
    Put32(out, image.h);  // positive: rows stored bottom-up
    // One plane, 24 bits per pixel, then compression 0, which means uncompressed.
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, dataSize);
    // Resolution in pixels per metre on both axes; 2835 is about 72 dots per inch.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = image.h - 1; y >= 0; y--) {
        for (int x = 0; x < image.w; x++) {
            const uint8_t* p = image.At(x, y);
            // BMP stores each pixel as blue, green, red, the reverse of the image's order.
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t pad = image.w * 3; pad < rowBytes; pad++)
            out.push_back(0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

}  // namespace pictures
