// Where the numbered pictures go, and the contact sheet that shows them all.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <string>

#include "pictures_common.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

// Each thumbnail fits in 150 x 100 inside a 160 x 124 cell, which leaves room below for its label.
const int kThumbWidth = 150, kThumbHeight = 100, kCellWidth = 160, kCellHeight = 124, kColumns = 8;

struct Thumb {
    std::string label;
    RgbImage image;
};

// The Save functions fill this shared state. BeginOutput must run first to set the folder and
// empty the lists.
std::string outputFolder;
std::vector<Thumb> thumbs;

// Kept whole for the sheet's last rows: every candy on every board.
RgbImage candySheet;
GreyImage candyMask;
std::vector<std::pair<int, RgbImage>> boards;

bool IsBoard(int number)
{
    for (int set : kPictureSets)
        if (number == BoardPicture(set) || number == RightBoardPicture(set))
            return true;
    return false;
}

// Images are never enlarged, because scale is the smallest of 1 and the two fit ratios; a 600 x
// 200 image becomes 150 x 50. Each output pixel averages the box of source pixels it covers, at
// least one, so n is never 0.
RgbImage Shrink(const RgbImage& image)
{
    const double scale = std::min({1.0, static_cast<double>(kThumbWidth) / image.w,
                                   static_cast<double>(kThumbHeight) / image.h});
    const int w = std::max(1, static_cast<int>(image.w * scale)), h = std::max(1, static_cast<int>(image.h * scale));
    RgbImage out(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int x0 = x * image.w / w, x1 = std::max(x0 + 1, (x + 1) * image.w / w);
            const int y0 = y * image.h / h, y1 = std::max(y0 + 1, (y + 1) * image.h / h);
            long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++)
                    for (int c = 0; c < 3; c++)
                        sum[c] += image.At(sx, sy)[c];
            const long n = static_cast<long>(x1 - x0) * (y1 - y0);
            for (int c = 0; c < 3; c++)
                out.At(x, y)[c] = static_cast<uint8_t>(sum[c] / n);
        }
    return out;
}

void Remember(const std::string& label, const RgbImage& image)
{
    // The label is the name, two spaces, then the full size.
    thumbs.push_back({label + "  " + std::to_string(image.w) + "x" + std::to_string(image.h), Shrink(image)});
}

std::string PictPath(int number)
{
    return outputFolder + "/PICT_" + std::to_string(number) + ".png";
}

// The single candy of each colour on the top of a board, with the weakest
// contrast between a candy's body and the board's mean in the label.
void RememberCandiesOnBoard(int number, const RgbImage& board)
{
    const double boardMean = MeanLuminance(board);
    // The tile copies the board's top 48 rows. The seven candies are then laid over it: six in the
    // first row of 24-pixel slots and the seventh below the first.
    RgbImage tile(board.w, 48);
    double weakest = 1e9;
    for (int y = 0; y < tile.h; y++)
        for (int x = 0; x < tile.w; x++)
            std::copy_n(board.At(x, y), 3, tile.At(x, y));
    for (int colour = 1; colour <= 7; colour++) {
        const int left = (colour - 1) % 6 * 24, top = (colour - 1) / 6 * 24;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                const int sy = (colour - 1) * 24 + y;
                // Candy c starts at row (c - 1) * 24 in the sheet's first 24 columns. Nonzero mask
                // pixels are skipped, so only the candy's body is copied and measured.
                if (candyMask.At(x, sy) != 0)
                    continue;
                std::copy_n(candySheet.At(x, sy), 3, tile.At(left + x, top + y));
                sum += Luminance(candySheet.At(x, sy));
                count++;
            }
        const double body = count > 0 ? sum / count : 0;
        // The ratio is (lighter + 0.05) / (darker + 0.05); a body at 0.5 on a board mean of 0.2
        // gives 0.55 / 0.25 = 2.2. The smallest ratio over the seven colours is kept, and a candy
        // with no body pixels counts as 0.
        weakest = std::min(weakest, (std::max(body, boardMean) + 0.05) / (std::min(body, boardMean) + 0.05));
    }
    char label[48];
    std::snprintf(label, sizeof label, "%d candies %.2f:1", number, weakest);
    thumbs.push_back({label, Shrink(tile)});
}

}  // namespace

void BeginOutput(const std::string& folder)
{
    outputFolder = folder;
    thumbs.clear();
    boards.clear();
}

void SaveRgb(int number, const RgbImage& image)
{
    WritePngRgb(PictPath(number), image);
    Remember(std::to_string(number), image);
    // Copies are kept so WriteContactSheet can build the candy tiles after all saves, whatever
    // order the sheet, mask and boards arrive in.
    if (number == kCandySheetPicture)
        candySheet = image;
    if (IsBoard(number))
        boards.emplace_back(number, image);
}

void SaveGrey(int number, const GreyImage& image)
{
    WritePngGrey(PictPath(number), image);
    if (number == kCandyMaskPicture)
        candyMask = image;
    RgbImage copy(image.w, image.h);
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++) {
            uint8_t* p = copy.At(x, y);
            p[0] = p[1] = p[2] = image.At(x, y);
        }
    Remember(std::to_string(number), copy);
}

void SaveSplash(const RgbImage& image)
{
    WriteBmp(outputFolder + "/QXZB-REQUIRED", image);
    Remember("splash", image);
}

void WriteContactSheet()
{
    // The candy tiles are appended after every other thumbnail, so they fill the last rows.
    if (candySheet.w > 0 && candyMask.w > 0) {
        for (const auto& board : boards)
            RememberCandiesOnBoard(board.first, board.second);
    }
    // The row count rounds up, so 70 thumbnails make 9 rows. The 40 extra pixels hold the title.
    const int rows = (static_cast<int>(thumbs.size()) + kColumns - 1) / kColumns;
    Canvas canvas(kColumns * kCellWidth, rows * kCellHeight + 40);
    cairo_t* cr = canvas.cr();
    SetColor(cr, FromHex(0x30303a));
    cairo_paint(cr);
    UseFont(cr, kSansBold, 18);
    SetColor(cr, FromHex(0xffffff));
    TextAt(cr, 10, 27, "Sugarquake-Data: every generated picture");
    UseFont(cr, kSans, 11);
    for (size_t i = 0; i < thumbs.size(); i++) {
        const double x = (i % kColumns) * kCellWidth + 5, y = (i / kColumns) * kCellHeight + 40;
        const RgbImage& t = thumbs[i].image;
        // A frame behind each thumbnail shows where white or black margins end.
        SetColor(cr, FromHex(0x50505c));
        cairo_rectangle(cr, x - 1, y - 1, kThumbWidth + 2, kThumbHeight + 2);
        cairo_fill(cr);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, t.w, t.h);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int ty = 0; ty < t.h; ty++)
            for (int tx = 0; tx < t.w; tx++) {
                const uint8_t* p = t.At(tx, ty);
                // RGB24 pixels are native-endian 32-bit words with red in bits 16 to 23. The
                // stride comes from cairo because rows may be padded.
                reinterpret_cast<uint32_t*>(data + ty * stride)[tx] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
            }
        // This is needed after writing the surface's memory directly and before cairo reads it.
        cairo_surface_mark_dirty(s);
        cairo_set_source_surface(cr, s, x + (kThumbWidth - t.w) / 2, y + (kThumbHeight - t.h) / 2);
        cairo_paint(cr);
        cairo_surface_destroy(s);
        SetColor(cr, FromHex(0xf0f0f0));
        TextAt(cr, x, y + kThumbHeight + 15, thumbs[i].label);
    }
    WritePngRgb(outputFolder + "/contact-sheet.png", canvas.ToRgb());
}

}  // namespace pictures
