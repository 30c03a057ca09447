#pragma once

#include "ProgramWindow.h"

#include "range/RangeWindow.h"

namespace qtbackend {

// frmShooting on the screen: a normal, sizable top-level window in the taskbar. Resizing it lays
// nothing out again.
class ShootingWindow : public ProgramWindow
{
    Q_OBJECT

public:
    explicit ShootingWindow(range::RangeWindow &model);

    range::RangeWindow &model() { return m_model; }

private:
    range::RangeWindow &m_model;
};

} // namespace qtbackend
