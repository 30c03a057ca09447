#pragma once

namespace qtbackend {

// The buttons ask for "Arial" and "MS Sans Serif". Where they are missing, the metric-compatible
// Liberation Sans stands in, then DejaVu Sans.
void installFontSubstitutes();

} // namespace qtbackend
