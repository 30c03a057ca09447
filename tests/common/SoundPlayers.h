#pragma once

// Sound players for the tests, on every platform they run on.
#include "range/SoundPlayer.h"
#include "toolkit/RuntimeError.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Remembers every file it was asked to play or to get ready for; a test may also act at the
// moment of a play.
class RecordingSoundPlayer : public range::SoundPlayer
{
public:
    void play(const std::string &fileName) override
    {
        played.push_back(fileName);
        if (onPlay) {
            onPlay();
        }
    }
    void prepare(const std::string &fileName) override { prepared.push_back(fileName); }

    std::vector<std::string> played;
    std::vector<std::string> prepared;
    std::function<void()> onPlay;
};

// Fails the way a handler's checked arithmetic does, inside the release of the rear sight: for
// the builds with a fault built in, which show the run-time error box.
class FailingSound : public range::SoundPlayer
{
public:
    void play(const std::string &) override
    {
        throw toolkit::RuntimeError(toolkit::ErrorKind::Overflow, "injected by the test");
    }
};

} // namespace testsupport
