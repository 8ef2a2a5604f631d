/*
 * Draws a company logo pixel by pixel and packs it as a BMP file in memory. companyLogoBitmap
 * writes the headers through putLittleEndian, then asks pixel for the colour at each position. The
 * sizes follow from the two dimension constants, but the shapes in pixel are fixed coordinates, so
 * new dimensions need those adjusted by hand.
 */
#include "demo/demo_logo.h"

namespace korva::database::demo {

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 40;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x8C8C8C;

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int byte = 0; byte < bytes; ++byte) out.push_back((value >> (8 * byte)) & 0xFF);
}

// The colour of a pixel, y counted from the top.
std::uint32_t pixel(int x, int y, std::uint32_t main_rgb, std::uint32_t accent_rgb) {
    const bool in_mark = x >= 4 && x < 36 && y >= 4 && y < 36;
    if (in_mark) {
        // Points with equal x + y lie on one rising diagonal, so the sums 28 to 35 make a stripe
        // from the mark's lower left corner to its upper right.
        const int diagonal = (x - 4) + (y - 4);
        return diagonal >= 28 && diagonal < 36 ? accent_rgb : main_rgb;
    }
    const bool bar = x >= 42 && ((y >= 8 && y < 14 && x < 92) || (y >= 18 && y < 24 && x < 84) ||
                                 (y >= 28 && y < 32 && x < 72));
    return bar ? kGrey : kWhite;
}

}  // namespace

std::vector<std::uint8_t> companyLogoBitmap(std::uint32_t main_rgb, std::uint32_t accent_rgb) {
    // 96 pixels take 288 bytes, already a multiple of 4, so no padding is added; 97 would take
    // 291, rounded up to 292.
    constexpr int kRowBytes = (kWidth * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
    constexpr int kPixelBytes = kRowBytes * kHeight;
    constexpr int kHeaderBytes = 14 + 40;
    std::vector<std::uint8_t> bmp;
    bmp.reserve(kHeaderBytes + kPixelBytes);
    bmp.push_back('B');
    bmp.push_back('M');
    putLittleEndian(bmp, kHeaderBytes + kPixelBytes, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, kHeaderBytes, 4);
    putLittleEndian(bmp, 40, 4);  // BITMAPINFOHEADER
    putLittleEndian(bmp, kWidth, 4);
    putLittleEndian(bmp, kHeight, 4);  // positive: the last row comes first
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 24, 2);
    putLittleEndian(bmp, 0, 4);  // no compression
    putLittleEndian(bmp, kPixelBytes, 4);
    putLittleEndian(bmp, 3780, 4);  // 96 dots per inch
    putLittleEndian(bmp, 3780, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0, 4);
    // Runs from the bottom row up to match the positive height; the other direction would turn the
    // logo upside down.
    for (int row = kHeight - 1; row >= 0; --row) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t rgb = pixel(x, row, main_rgb, accent_rgb);
            bmp.push_back(rgb & 0xFF);  // blue, green, red
            bmp.push_back((rgb >> 8) & 0xFF);
            bmp.push_back((rgb >> 16) & 0xFF);
        }
        for (int pad = kWidth * 3; pad < kRowBytes; ++pad) bmp.push_back(0);
    }
    return bmp;
}

}  // namespace korva::database::demo
