#include "toolkit/CheckedArithmetic.h"
#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace checked = toolkit::checked;
using toolkit::ErrorKind;
using toolkit::RuntimeError;

namespace {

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

struct RoundCase
{
    double value;
    std::optional<std::int32_t> expected; // nullopt: an error
    std::optional<ErrorKind> error;
};

class RoundToTwips : public testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundToTwips, roundsToNearestWithTiesToEvenOrFails)
{
    const RoundCase &c = GetParam();
    if (c.expected) {
        EXPECT_EQ(checked::roundToTwips(c.value), *c.expected);
    } else {
        EXPECT_EQ(errorOf([&] { checked::roundToTwips(c.value); }), c.error);
    }
}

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
    EXPECT_EQ(std::bit_cast<std::uint64_t>(15.05), 0x402E19999999999AULL);
    // The product of a whole twip misalignment n = 10 (mod 20) is exactly n * 15.05.
    EXPECT_EQ(checked::mulDouble(10, 15.05), 150.5);
    EXPECT_EQ(checked::mulDouble(-10, 15.05), -150.5);
    EXPECT_EQ(checked::mulDouble(30, 15.05), 451.5);
    EXPECT_EQ(checked::mulDouble(1, 15.05), 15.05);
}

TEST(DoubleSteps, invalidOperationDivisionByZeroAndOverflowAreErrors)
{
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(errorOf([&] { checked::addDouble(max, max); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([&] { checked::subDouble(-max, max); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([&] { checked::mulDouble(max, 2.0); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { checked::divDouble(1.0, 0.0); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { checked::divDouble(0.0, 0.0); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { checked::subDouble(kInf, kInf); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { checked::mulDouble(0.0, kInf); }), ErrorKind::FloatingPoint);
}

TEST(DoubleSteps, ordinaryStepsAreExactIeeeDoubleOperations)
{
    EXPECT_EQ(checked::addDouble(0.1, 0.2), 0.30000000000000004);
    EXPECT_EQ(checked::subDouble(4560.5, 3435.5), 1125.0);
    EXPECT_EQ(checked::divDouble(2250.0f, 2.0f), 1125.0);
    // Underflow and inexact results are not among the trapped conditions.
    EXPECT_EQ(checked::mulDouble(1e-300, 1e-300), 0.0);
    EXPECT_EQ(checked::divDouble(1.0, 3.0), 1.0 / 3.0);
}

TEST(SinglePrecision, narrowsToNearestTiesToEvenAndFailsWhenTooLarge)
{
    EXPECT_EQ(checked::toSingle(13867.5), 13867.5f);
    // 16777217 lies halfway between two floats; the even one is 16777216.
    EXPECT_EQ(checked::toSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(checked::toSingle(16777219.0), 16777220.0f);
    EXPECT_EQ(errorOf([] { checked::toSingle(1e39); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toSingle(-1e39); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { checked::toSingle(std::nan("")); }), ErrorKind::FloatingPoint);
}

TEST(RuntimeErrorText, namesTheKindForAPerson)
{
    const RuntimeError error(ErrorKind::NoSuchElement, "schussloch(5)");
    EXPECT_STREQ(error.what(), "Element array has no such element: schussloch(5)");
    EXPECT_EQ(error.kind(), ErrorKind::NoSuchElement);
}

} // namespace
