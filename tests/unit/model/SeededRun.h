#pragma once

#include "ModelRig.h"
#include "WindowEvent.h"

#include <cstdint>
#include <random>
#include <string>

namespace modeltest {

// Choices from a seeded Mersenne twister, whose output every standard library gives alike, so a
// seed makes the same events natively, under Wine and under node.
class SeededChooser : public Chooser
{
public:
    explicit SeededChooser(std::uint32_t seed) : m_random(seed) {}
    int between(int low, int high) override
    {
        const auto span = static_cast<std::uint32_t>(high - low) + 1;
        return low + static_cast<int>(m_random() % span);
    }

private:
    std::mt19937 m_random;
};

EventSequence seededSequence(std::uint32_t seed, int length);

// Removes events from a failing sequence while it still fails: halves, quarters and so on down
// to single events. Returns the shorter sequence.
EventSequence shrink(EventSequence failing);

// Runs seeds from first on, each a sequence of length events, until budget events have run.
// Empty if all held; else the shrunk failing sequence, printed, with what broke.
std::string seededRuns(std::uint32_t first, int length, long budget, Reached &reached);

} // namespace modeltest
