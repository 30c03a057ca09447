#pragma once

#include <array>
#include <cstdint>

namespace modeltest {

// What the user should see of the range window and its mouse hold, written from the window's
// rules alone and apart from the toolkit. Positions are half twips in 64-bit integers, so every
// step is exact: the window's float and double arithmetic must agree to the last bit.
class ExpectedRange
{
public:
    // Stacking order, bottom to top.
    enum Element {
        SmallTarget,
        RearSight,
        FrontSight,
        LargeTarget,
        FirstHole,
        FirstPellet = FirstHole + 5,
        ElementCount = FirstPellet + 5,
    };
    enum class Focus { Window, Laden, Neu };

    struct Box
    {
        std::int64_t left, top, width, height; // half twips
        bool visible;
    };

    ExpectedRange();

    // The platform's reports, as the form takes them; the pointer in half twips of the window.
    void press(int button, std::int64_t x, std::int64_t y);
    void move(std::int64_t x, std::int64_t y);
    void release(int button, std::int64_t x, std::int64_t y);
    void buttonsDown(int buttons);
    void loseHold();

    void clickLaden();
    void clickNeu();
    void pressFocused();
    void tab(bool forward);
    void focusWindow() { focus = Focus::Window; }

    // The layout's state: what a new series must bring back of it.
    static ExpectedRange atStart() { return {}; }

    std::array<Box, ElementCount> boxes{};
    int shotCount = 0;
    bool ringDrag = false;
    bool diopterDrag = false;
    std::int64_t grabX = 0; // whole twips
    std::int64_t grabY = 0;
    int shots = 0;
    bool ladenEnabled = true;
    Focus focus = Focus::Laden;
    // The form's hold: the buttons it saw pressed, and the element that took the press (-1 for
    // bare ground or a button).
    int held = 0;
    int holder = -1;
    // A flag left set by a release that reached nobody, its sight hidden by a key meanwhile: that
    // sight follows every move that reaches it until its next release.
    bool leftoverRing = false;
    bool leftoverDiopter = false;
    // A shot with no pellet loaded, which no input may reach.
    bool impossibleShot = false;

    static bool isFormButton(int button) { return button == 1 || button == 2 || button == 4; }
    int elementAt(std::int64_t x, std::int64_t y) const;

private:
    void load();
    void newSeries();
    int target(std::int64_t x, std::int64_t y) const;
    void grab(int element, std::int64_t x, std::int64_t y);
    void fire();
    std::int64_t centre(int element, bool across) const;
};

} // namespace modeltest
