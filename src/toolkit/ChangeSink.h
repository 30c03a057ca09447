#pragma once

#include "Twips.h"

namespace toolkit {

// What an element tells its form when something visible about it changes.
class ChangeSink
{
public:
    virtual ~ChangeSink() = default;
    virtual void areaChanged(const TwipRect &area) = 0;
    virtual void buttonChanged() = 0;
};

} // namespace toolkit
