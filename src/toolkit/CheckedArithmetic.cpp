#include "CheckedArithmetic.h"

#include "RuntimeError.h"

#include <cmath>
#include <limits>
#include <string>

namespace toolkit::checked {

namespace {

// For + - * / rounding to nearest, an invalid operation, a division by zero or an overflow
// happened exactly when the result is infinite from finite operands or NaN from operands that
// are not. Reading the result instead of the status flags gives the same answer on every
// platform, WebAssembly included, which has no flags.
template <typename Op> double guardedStep(double a, double b, Op op, const char *what)
{
    const double result = op(a, b);
    const bool overflowOrDivisionByZero =
        std::isinf(result) && std::isfinite(a) && std::isfinite(b);
    const bool invalid = std::isnan(result) && !std::isnan(a) && !std::isnan(b);
    if (overflowOrDivisionByZero || invalid) {
        throw RuntimeError(ErrorKind::FloatingPoint, what);
    }
    return result;
}

// The exact result in 64 bits, tested before it becomes an int32_t.
std::int32_t narrowSum(std::int64_t exact, std::int32_t a, const char *op, std::int32_t b)
{
    if (exact < std::numeric_limits<std::int32_t>::min() ||
        exact > std::numeric_limits<std::int32_t>::max()) {
        throw RuntimeError(ErrorKind::Overflow,
                           std::to_string(a) + op + std::to_string(b) + " exceeds 32 bits");
    }
    return static_cast<std::int32_t>(exact);
}

} // namespace

std::int32_t roundToTwips(double value)
{
    if (std::isnan(value)) {
        throw RuntimeError(ErrorKind::FloatingPoint, "rounding a value that is not a number");
    }
    // nearbyint honours the default rounding mode, which is to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) {
        throw RuntimeError(ErrorKind::Overflow, "rounded value outside the 32-bit range");
    }
    return static_cast<std::int32_t>(rounded);
}

std::int32_t add(std::int32_t a, std::int32_t b)
{
    return narrowSum(std::int64_t{a} + std::int64_t{b}, a, " + ", b);
}

std::int32_t sub(std::int32_t a, std::int32_t b)
{
    return narrowSum(std::int64_t{a} - std::int64_t{b}, a, " - ", b);
}

std::int16_t toElementIndex(std::int32_t value)
{
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw RuntimeError(ErrorKind::Overflow,
                           "index " + std::to_string(value) + " exceeds 16 bits");
    }
    return static_cast<std::int16_t>(value);
}

double addDouble(double a, double b)
{
    return guardedStep(
        a, b, [](double x, double y) { return x + y; }, "addition");
}

double subDouble(double a, double b)
{
    return guardedStep(
        a, b, [](double x, double y) { return x - y; }, "subtraction");
}

double mulDouble(double a, double b)
{
    return guardedStep(
        a, b, [](double x, double y) { return x * y; }, "multiplication");
}

double divDouble(double a, double b)
{
    return guardedStep(
        a, b, [](double x, double y) { return x / y; }, "division");
}

float toSingle(double value)
{
    if (std::isnan(value)) {
        throw RuntimeError(ErrorKind::FloatingPoint, "narrowing a value that is not a number");
    }
    const float narrowed = static_cast<float>(value);
    if (std::isinf(narrowed) && !std::isinf(value)) {
        throw RuntimeError(ErrorKind::Overflow, "value too large for single precision");
    }
    return narrowed;
}

} // namespace toolkit::checked
