#pragma once

// Every arithmetic step a handler takes goes through here, so that no handler does its own
// overflow test. Each function either returns an exact IEEE / two's-complement result or
// throws toolkit::RuntimeError.

#include <cstdint>

namespace toolkit::checked {

// Nearest integer, ties to even. Outside the int32_t range: Overflow. NaN: FloatingPoint.
std::int32_t roundToTwips(double value);

std::int32_t add(std::int32_t a, std::int32_t b);
std::int32_t sub(std::int32_t a, std::int32_t b);

// A 32-bit index narrowed to the 16-bit index of an element array.
std::int16_t toElementIndex(std::int32_t value);

// One IEEE double step each. Invalid operation, division by zero or overflow throw
// FloatingPoint; underflow and inexact results are not errors.
double addDouble(double a, double b);
double subDouble(double a, double b);
double mulDouble(double a, double b);
double divDouble(double a, double b);

// Double to single precision, nearest, ties to even; a finite value too large for a float is
// an overflow.
float toSingle(double value);

} // namespace toolkit::checked
