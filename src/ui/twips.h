#pragma once

namespace ui {

// Sizes are kept in twips, as the screens were drawn; 15 twips make one
// pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels, to the nearest pixel (a size that is not a whole number
// of pixels is neither cut short nor always grown).
inline constexpr int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

}  // namespace ui
