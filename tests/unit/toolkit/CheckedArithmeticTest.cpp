/*
 * Pins down the checked arithmetic helpers: rounding doubles to 32-bit twips with ties to even,
 * 32-bit sums and differences, narrowing to a 16-bit element index and to single precision, and
 * double steps that fail on invalid operations, division by zero and overflow. Every failure is
 * read through errorOf, which turns a thrown RuntimeError into its kind, so success and failure
 * are compared in one expectation. The double-step table is checked against the helpers and, where
 * the platform defines the status flags, against raw operations too, so the table and the
 * processor cannot drift apart.
 */
#include "toolkit/CheckedArithmetic.h"
#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace checked = toolkit::checked;
using toolkit::ErrorKind;
using toolkit::RuntimeError;

namespace {

// Returns the kind of a RuntimeError thrown by f, or nullopt when f returns normally; any other
// exception is not caught and fails the test, so a wrong exception type is never taken for
// success.
template <typename F> std::optional<ErrorKind> errorOf(F &&f)
{
    try {
        f();
    } catch (const RuntimeError &error) {
        return error.kind();
    }
    return std::nullopt;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// One rounding row: when expected is empty the call must throw and error names the kind it must
// carry; otherwise error is not read.
struct RoundCase
{
    double value;
    std::optional<std::int32_t> expected; // nullopt: an error
    std::optional<ErrorKind> error;
};

class RoundToTwips : public testing::TestWithParam<RoundCase>
{
};

// The range check comes after rounding: 2147483647.4 rounds to the 32-bit maximum and is kept,
// 2147483647.5 ties to the even 2147483648 and overflows, while -2147483648.5 ties to the even
// -2147483648 and fits.
TEST_P(RoundToTwips, roundsToNearestWithTiesToEvenOrFails)
{
    const RoundCase &c = GetParam();
    if (c.expected) {
        EXPECT_EQ(checked::roundToTwips(c.value), *c.expected);
    } else {
        EXPECT_EQ(errorOf([&] { checked::roundToTwips(c.value); }), c.error);
    }
}

// Ties go to even, so 10.5 gives 10 and 11.5 gives 12; 0.49999999999999994, the largest double
// below 0.5, must give 0, and 10.500000000000002, just above a tie, must give 11. NaN fails with
// FloatingPoint rather than Overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToTwips,
    testing::Values(RoundCase{10.5, 10, {}}, RoundCase{11.5, 12, {}}, RoundCase{-10.5, -10, {}},
                    RoundCase{-11.5, -12, {}}, RoundCase{150.5, 150, {}}, RoundCase{451.5, 452, {}},
                    RoundCase{752.5, 752, {}}, RoundCase{0.49999999999999994, 0, {}},
                    RoundCase{10.500000000000002, 11, {}}, RoundCase{-0.5, 0, {}},
                    RoundCase{2147483647.0, 2147483647, {}},
                    RoundCase{2147483647.4, 2147483647, {}},
                    RoundCase{-2147483648.0, std::numeric_limits<std::int32_t>::min(), {}},
                    RoundCase{-2147483648.5, std::numeric_limits<std::int32_t>::min(), {}},
                    RoundCase{2147483647.5, {}, ErrorKind::Overflow},
                    RoundCase{-2147483648.500001, {}, ErrorKind::Overflow},
                    RoundCase{-2147483649.0, {}, ErrorKind::Overflow},
                    RoundCase{1e300, {}, ErrorKind::Overflow},
                    RoundCase{kInf, {}, ErrorKind::Overflow},
                    RoundCase{-kInf, {}, ErrorKind::Overflow},
                    RoundCase{std::nan(""), {}, ErrorKind::FloatingPoint}));

// Each limit is reached exactly from one step inside it and overflows one step beyond; sub(0, min)
// fails because the negation of the minimum has no 32-bit value.
TEST(CheckedInt32, sumsAndDifferencesAtTheLimitsAreTestedBeforeTheyAreStored)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(checked::add(max - 1, 1), max);
    EXPECT_EQ(checked::add(min, max), -1);
    EXPECT_EQ(checked::sub(min + 1, 1), min);
    EXPECT_EQ(checked::sub(-1, max), min);
    EXPECT_EQ(errorOf([&] { checked::add(max, 1); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([&] { checked::add(min, -1); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([&] { checked::sub(min, 1); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([&] { checked::sub(0, min); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([&] { checked::sub(max, -1); }), ErrorKind::Overflow);
}

// The accepted range is that of a signed 16-bit value, -32768 to 32767; 65536 fails rather than
// wrapping to 0.
TEST(ElementIndex, narrowsWithinSixteenBitsAndFailsBeyond)
{
    EXPECT_EQ(checked::toElementIndex(32767), 32767);
    EXPECT_EQ(checked::toElementIndex(-32768), -32768);
    EXPECT_EQ(checked::toElementIndex(4), 4);
    EXPECT_EQ(errorOf([] { checked::toElementIndex(32768); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toElementIndex(-32769); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toElementIndex(65536); }), ErrorKind::Overflow);
}

TEST(DoubleSteps, theMagnificationIsTheDoubleNearestToFifteenPointZeroFive)
{
    // Fixes the exact bits of the literal, so the products below are checked against the same
    // multiplicand on every compiler.
    EXPECT_EQ(__builtin_bit_cast(std::uint64_t, 15.05), 0x402E19999999999AULL);
    // The product of a whole twip misalignment n = 10 (mod 20) is exactly n * 15.05.
    EXPECT_EQ(checked::mulDouble(10, 15.05), 150.5);
    EXPECT_EQ(checked::mulDouble(-10, 15.05), -150.5);
    EXPECT_EQ(checked::mulDouble(30, 15.05), 451.5);
    EXPECT_EQ(checked::mulDouble(1, 15.05), 15.05);
}

enum class Op { Add, Sub, Mul, Div };

// One table row: what names the row in failure messages, and an empty expected means the step must
// throw FloatingPoint.
struct StepCase
{
    const char *what;
    Op op;
    double a;
    double b;
    std::optional<double> expected; // nullopt: a floating-point error
};

// Maps the row's operation onto the checked helper; the final return is reached only for a value
// outside the enum.
double step(Op op, double a, double b)
{
    switch (op) {
    case Op::Add:
        return checked::addDouble(a, b);
    case Op::Sub:
        return checked::subDouble(a, b);
    case Op::Mul:
        return checked::mulDouble(a, b);
    case Op::Div:
        return checked::divDouble(a, b);
    }
    return 0;
}

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One table for every platform: the steps read their result, never the status flags, so this is
// what they do natively, under Wine and in WebAssembly alike.
const StepCase kSteps[] = {
    {"overflow of a sum", Op::Add, kMax, kMax, {}},
    {"overflow of a difference", Op::Sub, -kMax, kMax, {}},
    {"overflow of a product", Op::Mul, kMax, 2.0, {}},
    {"overflow of a quotient", Op::Div, kMax, 0.5, {}},
    {"division by zero", Op::Div, 1.0, 0.0, {}},
    {"division of a negative by zero", Op::Div, -3.0, 0.0, {}},
    {"zero by zero", Op::Div, 0.0, 0.0, {}},
    {"infinity less infinity", Op::Sub, kInf, kInf, {}},
    {"infinity plus minus infinity", Op::Add, kInf, -kInf, {}},
    {"zero times infinity", Op::Mul, 0.0, kInf, {}},
    {"infinity by infinity", Op::Div, kInf, kInf, {}},
    {"an infinite operand stays infinite without an error", Op::Add, kInf, 1.0, kInf},
    {"infinity times two", Op::Mul, kInf, 2.0, kInf},
    {"infinity by zero is no division by zero", Op::Div, kInf, 0.0, kInf},
    {"a finite number by infinity", Op::Div, 1.0, kInf, 0.0},
    {"a NaN operand passes on quietly", Op::Add, kNaN, 1.0, kNaN},
    {"sum, inexact", Op::Add, 0.1, 0.2, 0.30000000000000004},
    {"difference of half twips", Op::Sub, 4560.5, 3435.5, 1125.0},
    {"halving by the single-precision two", Op::Div, 2250.0f, 2.0f, 1125.0},
    {"underflow is not an error", Op::Mul, 1e-300, 1e-300, 0.0},
    {"a third", Op::Div, 1.0, 3.0, 1.0 / 3.0},
    {"largest finite sum", Op::Add, kMax, 0.0, kMax},
};

// Counts two NaNs as equal, since NaN == NaN is false and the NaN row would otherwise never pass.
bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(DoubleSteps, errorsAreInvalidOperationDivisionByZeroAndOverflowExactly)
{
    for (const StepCase &c : kSteps) {
        if (c.expected) {
            double result = 0;
            // result stays 0 when the step throws, so such a row fails here and again in the
            // comparison below.
            EXPECT_EQ(errorOf([&] { result = step(c.op, c.a, c.b); }), std::nullopt) << c.what;
            EXPECT_TRUE(sameDouble(result, *c.expected)) << c.what << ": " << result;
        } else {
            EXPECT_EQ(errorOf([&] { step(c.op, c.a, c.b); }), ErrorKind::FloatingPoint) << c.what;
        }
    }
}

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
// Where the processor keeps status flags, they rise on exactly the rows the table calls errors.
TEST(DoubleSteps, theTableAgreesWithTheProcessorsStatusFlags)
{
    // Only these three flags count: inexact and underflow rise on rows such as 0.1 + 0.2 and
    // 1e-300 * 1e-300, which the table treats as successes.
    constexpr int flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    for (const StepCase &c : kSteps) {
        // Clearing before every row keeps flags raised by an earlier row from counting against
        // this one.
        std::feclearexcept(FE_ALL_EXCEPT);
        // volatile keeps the compiler from folding the operation into a constant, which would
        // raise no flag at run time.
        volatile double a = c.a;
        volatile double b = c.b;
        volatile double result = 0;
        switch (c.op) {
        case Op::Add:
            result = a + b;
            break;
        case Op::Sub:
            result = a - b;
            break;
        case Op::Mul:
            result = a * b;
            break;
        case Op::Div:
            result = a / b;
            break;
        }
        (void)result;
        EXPECT_EQ(std::fetestexcept(flags) != 0, !c.expected.has_value()) << c.what;
    }
}
#endif

TEST(SinglePrecision, narrowsToNearestTiesToEvenAndFailsWhenTooLarge)
{
    EXPECT_EQ(checked::toSingle(13867.5), 13867.5f);
    // 16777217 lies halfway between two floats; the even one is 16777216.
    EXPECT_EQ(checked::toSingle(16777217.0), 16777216.0f);
    // 16777219 lies halfway between 16777218 and 16777220, and the even one is 16777220; values
    // beyond single range overflow in either sign, while NaN fails as a floating-point error.
    EXPECT_EQ(checked::toSingle(16777219.0), 16777220.0f);
    EXPECT_EQ(errorOf([] { checked::toSingle(1e39); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toSingle(-1e39); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toSingle(std::nan("")); }), ErrorKind::FloatingPoint);
}

TEST(RuntimeErrorText, namesTheKindForAPerson)
{
    // what() joins a fixed text for the kind with the detail string given here.
    const RuntimeError error(ErrorKind::NoSuchElement, "schussloch(5)");
    EXPECT_STREQ(error.what(), "Element array has no such element: schussloch(5)");
    EXPECT_EQ(error.kind(), ErrorKind::NoSuchElement);
}

} // namespace
