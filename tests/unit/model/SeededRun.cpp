/*
 * Builds event sequences from a seed, runs them, and cuts a failing one down to a shorter sequence
 * that still fails. seededSequence draws the scale first and then each event from one
 * SeededChooser. seededRuns tries seeds upward from first until the events counted in reached meet
 * the budget. It returns the first failing seed with its shrunk sequence and what broke, or an
 * empty string.
 */
#include "SeededRun.h"

#include <algorithm>
#include <sstream>

namespace modeltest {

EventSequence seededSequence(std::uint32_t seed, int length)
{
    SeededChooser choose(seed);
    EventSequence sequence;
    sequence.scale = scaleFrom(choose);
    for (int i = 0; i < length; ++i) {
        sequence.events.push_back(eventFrom(choose));
    }
    return sequence;
}

EventSequence shrink(EventSequence failing)
{
    // Until no single event can go: a removal may let an earlier one go too.
    for (std::size_t before = failing.events.size() + 1; failing.events.size() < before;) {
        before = failing.events.size();
        // Chunks halve from half the length down to 1; for 8 events they are 4, 2 and 1. Halving 1
        // gives 0, which ends the loop.
        for (std::size_t chunk = std::max<std::size_t>(before / 2, 1); chunk >= 1; chunk /= 2) {
            // After a removal at stays put, since new events have moved into that place.
            for (std::size_t at = 0; at + chunk <= failing.events.size();) {
                EventSequence shorter = failing;
                const auto from = shorter.events.begin() + static_cast<long>(at);
                shorter.events.erase(from, from + static_cast<long>(chunk));
                // No Reached is passed, so shrinking does not count toward the budget.
                if (!runSequence(shorter).empty()) {
                    failing = std::move(shorter);
                } else {
                    at += chunk;
                }
            }
        }
    }
    return failing;
}

std::string seededRuns(std::uint32_t first, int length, long budget, Reached &reached)
{
    for (std::uint32_t seed = first; reached.events < budget; ++seed) {
        const EventSequence sequence = seededSequence(seed, length);
        if (!runSequence(sequence, &reached).empty()) {
            const EventSequence small = shrink(sequence);
            std::ostringstream out;
            out << "seed " << seed << ", shrunk to " << small.events.size() << " events:\n"
                << small << "\n"
                << runSequence(small);
            return out.str();
        }
    }
    return {};
}

} // namespace modeltest
