#pragma once

#include <cstdint>

namespace range {

// Lives as long as the range window. Only the release handlers and a lost hold clear the two
// flags; only loading and a new series change shotCount.
struct RangeState
{
    bool ringDrag = false;
    bool diopterDrag = false;
    std::int32_t grabX = 0;
    std::int32_t grabY = 0;
    std::int32_t shotCount = 0;

    bool operator==(const RangeState &) const = default;
};

} // namespace range
