// The text palette colours the program names, by what they are used for.
#pragma once

#include <cstdint>

namespace devuva::palette {

inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kBlue = 1;
inline constexpr uint8_t kRed = 4;
inline constexpr uint8_t kLightGrey = 7;
inline constexpr uint8_t kDarkGrey = 8;
inline constexpr uint8_t kLightBlue = 9;
inline constexpr uint8_t kLightRed = 12;
inline constexpr uint8_t kYellow = 14;
inline constexpr uint8_t kWhite = 15;

// The status panel.
inline constexpr uint8_t kPanelLabel = kWhite;
inline constexpr uint8_t kPanelValue = kYellow;
inline constexpr uint8_t kPanelDirection = kLightRed;
// The replay indicator.
inline constexpr uint8_t kBannerOn = kRed;
inline constexpr uint8_t kBannerOff = kBlack;
inline constexpr uint8_t kBarBracket = kDarkGrey;
inline constexpr uint8_t kBarMarker = kBlue;
inline constexpr uint8_t kPercent = kLightBlue;

}  // namespace devuva::palette
