// The demo companies' logos: small Windows bitmaps, as the suite keeps them in
// KORVA_FIS.EMPRESA.LOGOTIPO and the listings print them.
#pragma once

#include <cstdint>
#include <vector>

namespace korva::database::demo {

// A 24-bit bottom-up BMP file of 96×40 pixels: a square mark in `main_rgb` with a stripe in
// `accent_rgb`, beside three grey bars that stand for the company's name.
std::vector<std::uint8_t> companyLogoBitmap(std::uint32_t main_rgb, std::uint32_t accent_rgb);

}  // namespace korva::database::demo
