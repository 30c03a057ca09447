#pragma once

#include <string_view>

namespace pictures {

// Picture names, as the windows' layouts use them.
inline constexpr std::string_view kBanner = "banner", kPellet = "pellet", kHole = "hole",
                                  kLargeTarget = "largeTarget", kRingFrontSight = "ringFrontSight",
                                  kRearSight = "rearSight", kSmallTarget = "smallTarget";

} // namespace pictures
