// The Windows backend with real windows, driven by the messages Windows sends them. Runs under
// Wine without a display.
#include "pictures/PixelTables.h"
#include "range/RangeLayout.h"
#include "range/RangeWindow.h"
#include "shell/Program.h"
#include "toolkit/PixelScale.h"
#include "win32/FormWindow.h"
#include "win32/ProgramFolder.h"
#include "win32/WideText.h"
#include "win32/Win32WindowHost.h"
#include "win32/WinSoundPlayer.h"

#include "SoundPlayers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Delivers what is queued; returns the status of WM_QUIT if it came.
std::optional<int> pumpMessages()
{
    std::optional<int> quit;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = static_cast<int>(message.wParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit;
}

HWND handleOf(shell::ShellWindow *window)
{
    auto *formWindow = dynamic_cast<win32backend::FormWindow *>(window);
    return formWindow != nullptr ? formWindow->handle() : nullptr;
}

SIZE clientSize(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int pixels(float twips)
{
    return toolkit::PixelScale::fromDotsPerInch(screenDpi()).toDevice(twips);
}

HWND childWithText(HWND parent, const wchar_t *text)
{
    return FindWindowExW(parent, nullptr, L"BUTTON", text);
}

std::wstring fontFace(HWND window, LOGFONTW *logFont)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(font, sizeof(*logFont), logFont);
    return logFont->lfFaceName;
}

// The client area as the window paints it, one 0xRRGGBB value per pixel.
class ClientPixels
{
public:
    explicit ClientPixels(HWND window) : m_size(clientSize(window))
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_size.cx;
        info.bmiHeader.biHeight = -m_size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void *bits = nullptr;
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        const auto *data = static_cast<const std::uint32_t *>(bits);
        m_pixels.assign(data, data + m_size.cx * m_size.cy);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    std::uint32_t at(int x, int y) const { return m_pixels[y * m_size.cx + x] & 0xffffffu; }

private:
    SIZE m_size;
    std::vector<std::uint32_t> m_pixels;
};

std::uint32_t buttonFace()
{
    const COLORREF colour = GetSysColor(COLOR_BTNFACE);
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The program as WinMain runs it, started at a screen density, with a sound player that records.
struct RunningProgram
{
    testsupport::RecordingSoundPlayer sound;
    win32backend::Win32WindowHost host;
    shell::Program program{host, sound, "C:\\Mirator"};

    explicit RunningProgram(int dotsPerInch = 96) : host(dotsPerInch) { program.start(); }
    ~RunningProgram() { pumpMessages(); }
};

// The messages left, up to WM_QUIT, end the program with status 0.
void expectEndWithStatusZero()
{
    const std::optional<int> quit = pumpMessages();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(*quit, 0);
}

struct Started : ::testing::Test, RunningProgram
{

    HWND splash() const { return handleOf(program.frmSplash()); }
    HWND range() const { return handleOf(program.frmShooting()); }

    void pressStart()
    {
        SendMessageW(childWithText(splash(), L"Start"), BM_CLICK, 0, 0);
        ASSERT_NE(range(), nullptr);
    }

    range::RangeWindow &model() const { return *program.rangeModel(); }
    toolkit::Form &form() const { return program.rangeModel()->form(); }

    // A mouse message to the range window at a point in twips, as Windows sends it.
    void mouse(UINT message, WPARAM keys, float x, float y) const
    {
        SendMessageW(range(), message, keys, MAKELPARAM(pixels(x), pixels(y)));
    }

    // Load, and drag the ring front sight by its middle a little: the rear sight appears.
    void loadAndPlaceFrontSight()
    {
        SendMessageW(childWithText(range(), L"Laden"), BM_CLICK, 0, 0);
        const float x = model().ringkorn.Left() + 1125;
        const float y = model().ringkorn.Top() + 1125;
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, x - 300, y - 300);
        mouse(WM_LBUTTONUP, 0, x - 300, y - 300);
        ASSERT_TRUE(model().diopter.Visible());
    }

    // A point on the rear sight outside the front sight's square.
    float rearGripX() const { return model().diopter.Left() + 150; }
    float rearGripY() const { return model().diopter.Top() + 1125; }
};

TEST_F(Started, StartWindowHasADialogFrameNoTitleBarAndNoTaskbarButton)
{
    const HWND window = splash();
    ASSERT_NE(window, nullptr);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_POPUP, WS_POPUP);
    EXPECT_EQ(style & WS_DLGFRAME, WS_DLGFRAME);
    EXPECT_EQ(style & (WS_BORDER | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              0);
    EXPECT_TRUE(IsWindowVisible(window));
    // Owned by a hidden window and a tool window: no taskbar button.
    const HWND owner = GetWindow(window, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, pixels(17025));
    EXPECT_EQ(client.cy, pixels(8640));
    RECT outer = {};
    GetWindowRect(window, &outer);
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_LE(std::abs((outer.left + outer.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (area.top + area.bottom)), 1);
}

TEST_F(Started, StartButtonHasItsFontPlaceAndTheFocus)
{
    const HWND start = childWithText(splash(), L"Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(GetFocus(), start);
    EXPECT_NE(GetWindowLongW(start, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(GetWindowLongW(start, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
    LOGFONTW font = {};
    EXPECT_EQ(fontFace(start, &font), L"Arial");
    EXPECT_EQ(font.lfHeight, -MulDiv(24, screenDpi(), 72));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    RECT place = {};
    GetWindowRect(start, &place);
    MapWindowPoints(nullptr, splash(), reinterpret_cast<POINT *>(&place), 2);
    EXPECT_EQ(place.left, pixels(7320));
    EXPECT_EQ(place.top, pixels(7200));
    EXPECT_EQ(place.right - place.left, pixels(2415));
    EXPECT_EQ(place.bottom - place.top, pixels(735));
}

TEST_F(Started, TheBannerIsPaintedWithItsTransparentColourLeftUndrawn)
{
    const pictures::ExpandedTable banner(pictures::pixelTable("banner"));
    const ClientPixels shown(splash());
    const int left = pixels(600);
    const int top = pixels(2160);
    int compared = 0;
    for (int y = 0; y < banner.height; y += 7) {
        for (int x = 0; x < banner.width; x += 3) {
            const std::uint32_t expected =
                banner.isTransparentAt(x, y) ? buttonFace() : banner.colourAt(x, y);
            ASSERT_EQ(shown.at(left + x, top + y), expected) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(shown.at(left - 1, top - 1), buttonFace());
}

TEST_F(Started, StartHidesTheSplashAndShowsTheRangeWindow)
{
    pressStart();
    EXPECT_FALSE(IsWindowVisible(splash()));
    EXPECT_TRUE(IsWindow(splash()));
    const HWND window = range();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(style & (WS_MINIMIZE | WS_MAXIMIZE), 0);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    wchar_t caption[32] = {};
    GetWindowTextW(window, caption, 32);
    EXPECT_EQ(std::wstring(caption), L"Mirator 1.0");
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, pixels(18225));
    EXPECT_EQ(client.cy, pixels(8430));

    const HWND laden = childWithText(window, L"Laden");
    const HWND neu = childWithText(window, L"Neu");
    ASSERT_NE(laden, nullptr);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(GetFocus(), laden);
    LOGFONTW font = {};
    EXPECT_EQ(fontFace(laden, &font), L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -MulDiv(12, screenDpi(), 72));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
    // Tab order: Laden, then Neu, then round again.
    EXPECT_EQ(GetNextDlgTabItem(window, laden, FALSE), neu);
    EXPECT_EQ(GetNextDlgTabItem(window, neu, FALSE), laden);
}

TEST_F(Started, EnterPressesTheFocusedButtonThoughNoneIsTheDefault)
{
    const HWND start = childWithText(splash(), L"Start");
    SetFocus(start);
    SendMessageW(splash(), WM_COMMAND, IDOK, 0);
    ASSERT_NE(range(), nullptr);
    EXPECT_FALSE(IsWindowVisible(splash()));
}

// Every way Windows closes the range window goes through Form_QueryUnload: both windows are
// destroyed once and the message loop ends with status 0.
TEST(Closing, EveryCauseEndsInOneTeardownAndStatusZero)
{
    const std::vector<std::pair<std::string, std::function<void(HWND)>>> causes = {
        {"close box, WM_CLOSE from outside", [](HWND w) { SendMessageW(w, WM_CLOSE, 0, 0); }},
        {"system menu and Alt+F4", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"end of the session",
         [](HWND w) {
             EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), TRUE);
             SendMessageW(w, WM_ENDSESSION, TRUE, 0);
         }},
        {"a request posted by another program", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }},
    };
    for (const auto &[cause, close] : causes) {
        SCOPED_TRACE(cause);
        RunningProgram running;
        shell::Program &program = running.program;
        const HWND splash = handleOf(program.frmSplash());
        SendMessageW(childWithText(splash, L"Start"), BM_CLICK, 0, 0);
        const HWND range = handleOf(program.frmShooting());
        ASSERT_NE(range, nullptr);
        pumpMessages();

        close(range);
        ASSERT_NO_FATAL_FAILURE(expectEndWithStatusZero());
        EXPECT_FALSE(IsWindow(range));
        EXPECT_FALSE(IsWindow(splash));
        EXPECT_EQ(program.frmShooting(), nullptr);
        EXPECT_EQ(program.frmSplash(), nullptr);
    }
}

TEST(Closing, StartWindowClosedBySystemBeforeStartEndsTheProgram)
{
    RunningProgram running;
    shell::Program &program = running.program;
    const HWND splash = handleOf(program.frmSplash());
    SendMessageW(splash, WM_ENDSESSION, TRUE, 0);
    ASSERT_NO_FATAL_FAILURE(expectEndWithStatusZero());
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(program.rangeModel(), nullptr);
}

// The start window's hidden owner keeps it out of the taskbar. A close request sent to the owner,
// or its destruction, closes the start window the program's own way: the program ends with
// status 0.
TEST(Closing, AClosedHiddenOwnerClosesTheStartWindowThroughTheProgram)
{
    const std::vector<std::pair<std::string, std::function<void(HWND)>>> causes = {
        {"a request posted by another program", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }},
        {"the system menu's close", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"destroyed outright", [](HWND w) { DestroyWindow(w); }},
    };
    for (const auto &[cause, close] : causes) {
        SCOPED_TRACE(cause);
        RunningProgram running;
        shell::Program &program = running.program;
        const HWND splash = handleOf(program.frmSplash());
        const HWND owner = GetWindow(splash, GW_OWNER);
        ASSERT_NE(owner, nullptr);
        pumpMessages();

        close(owner);
        ASSERT_NO_FATAL_FAILURE(expectEndWithStatusZero());
        EXPECT_EQ(program.frmSplash(), nullptr);
        EXPECT_FALSE(IsWindow(splash));
        EXPECT_FALSE(IsWindow(owner));
    }
}

TEST_F(Started, DisablingTheFocusedLadenLeavesTheFocusOnNoButton)
{
    pressStart();
    const HWND laden = childWithText(range(), L"Laden");
    const HWND neu = childWithText(range(), L"Neu");
    for (int pellet = 1; pellet <= 5; ++pellet) {
        SetFocus(laden);
        SendMessageW(laden, BM_CLICK, 0, 0);
    }
    EXPECT_EQ(program.rangeModel()->state().shotCount, 5);
    EXPECT_FALSE(IsWindowEnabled(laden));
    EXPECT_NE(GetFocus(), neu);
    EXPECT_EQ(GetFocus(), range());
    // Enter now reaches no button.
    SendMessageW(range(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.rangeModel()->state().shotCount, 5);
    EXPECT_TRUE(program.rangeModel()->ringkorn.Visible());

    SendMessageW(neu, BM_CLICK, 0, 0);
    EXPECT_EQ(program.rangeModel()->state().shotCount, 0);
    EXPECT_TRUE(IsWindowEnabled(laden));
}

// Windows takes the mouse away in the middle of a drag of the rear sight. The hold ends there and
// then: the sight no longer follows the pointer, and the next press goes to what lies under it,
// so a press and release on bare ground fire nothing.
TEST_F(Started, AHoldEndsWhenWindowsTakesTheMouseAway)
{
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    const std::vector<std::pair<std::string, std::function<void(HWND)>>> causes = {
        {"another window takes the capture", [other](HWND) { SetCapture(other); }},
        {"Space pressed on the focused Laden",
         [](HWND window) {
             const HWND laden = childWithText(window, L"Laden");
             ASSERT_EQ(GetFocus(), laden);
             SendMessageW(laden, WM_KEYDOWN, VK_SPACE, 0x00390001);
             EXPECT_EQ(GetCapture(), laden);
         }},
        {"a modal box disables the window",
         [](HWND window) {
             EnableWindow(window, FALSE);
             EnableWindow(window, TRUE);
         }},
        {"the system cancels the mode", [](HWND w) { SendMessageW(w, WM_CANCELMODE, 0, 0); }},
        // The release went elsewhere unseen: the next move reports no button down.
        {"a move with no button down",
         [](HWND w) { SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(4, 400)); }},
    };
    pressStart();
    for (const auto &[cause, takeAway] : causes) {
        SCOPED_TRACE(cause);
        loadAndPlaceFrontSight();
        const std::int32_t loaded = model().state().shotCount;
        const std::size_t shots = sound.played.size();
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, rearGripX(), rearGripY());
        mouse(WM_MOUSEMOVE, MK_LBUTTON, rearGripX() - 150, rearGripY());
        ASSERT_EQ(form().mouseHolder(), &model().diopter);
        ASSERT_EQ(GetCapture(), range());

        takeAway(range());
        EXPECT_FALSE(form().holdsMouse());
        EXPECT_NE(GetCapture(), range());
        const float left = model().diopter.Left();
        const float top = model().diopter.Top();
        // The sight lies under the pointer where the loss left it: moving on with no button down
        // moves nothing.
        const bool rearSightShows = model().diopter.Visible();
        const float gripX = rearGripX();
        const float gripY = rearGripY();
        mouse(WM_MOUSEMOVE, 0, gripX, gripY);
        mouse(WM_MOUSEMOVE, 0, gripX + 300, gripY - 150);
        EXPECT_EQ(model().diopter.Left(), left);
        EXPECT_EQ(model().diopter.Top(), top);
        EXPECT_FALSE(model().state().diopterDrag);
        // Bare ground far from every element, below the small target and left of the buttons.
        const float groundX = 60;
        const float groundY = 6000;
        mouse(WM_MOUSEMOVE, MK_LBUTTON, groundX, groundY);
        EXPECT_EQ(model().diopter.Left(), left);
        EXPECT_EQ(model().diopter.Top(), top);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, groundX, groundY);
        EXPECT_EQ(form().mouseHolder(), nullptr);
        mouse(WM_LBUTTONUP, 0, groundX, groundY);
        EXPECT_EQ(sound.played.size(), shots) << "a shot nobody fired";
        EXPECT_FALSE(model().schussloch(loaded - 1).Visible());
        EXPECT_EQ(GetCapture(), nullptr);
        // A later press still takes the sight, and its release fires from where it lies.
        if (rearSightShows) {
            mouse(WM_LBUTTONDOWN, MK_LBUTTON, gripX, gripY);
            EXPECT_EQ(form().mouseHolder(), &model().diopter);
            mouse(WM_LBUTTONUP, 0, gripX, gripY);
            EXPECT_EQ(sound.played.size(), shots + 1);
            EXPECT_TRUE(model().schussloch(loaded - 1).Visible());
            EXPECT_EQ(model().diopter.Left(), left);
        }
        SendMessageW(childWithText(range(), L"Laden"), WM_KEYUP, VK_SPACE, 0xc0390001);
        SendMessageW(childWithText(range(), L"Neu"), BM_CLICK, 0, 0);
        SetFocus(childWithText(range(), L"Laden"));
    }
    DestroyWindow(other);
}

// A release the window never saw pressed (the second release of a double-click on the title bar
// that maximised the window, landing in the grown client area) reaches nobody.
TEST_F(Started, AReleaseWithoutAPressOnTheRearSightFiresNothing)
{
    pressStart();
    loadAndPlaceFrontSight();
    for (const UINT release : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}) {
        SCOPED_TRACE(release);
        mouse(WM_MOUSEMOVE, 0, rearGripX(), rearGripY());
        mouse(release, 0, rearGripX(), rearGripY());
        EXPECT_TRUE(sound.played.empty());
        EXPECT_FALSE(model().schussloch(0).Visible());
        EXPECT_FALSE(model().state().diopterDrag);
    }
    // Nor do the thumb buttons, pressed or released.
    mouse(WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), rearGripX(), rearGripY());
    EXPECT_FALSE(form().holdsMouse());
    mouse(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), rearGripX(), rearGripY());
    EXPECT_TRUE(sound.played.empty());
    EXPECT_FALSE(model().state().diopterDrag);
}

// Windows hands the mouse over a disabled button to its parent. After the fifth load the greyed
// Laden still covers a rear sight lying beneath it: a press there takes no sight and fires nothing.
TEST_F(Started, APressOnTheGreyedLadenOverTheRearSightReachesNoSight)
{
    pressStart();
    for (int pellet = 1; pellet < range::kPelletsPerSeries; ++pellet) {
        SendMessageW(childWithText(range(), L"Laden"), BM_CLICK, 0, 0);
    }
    loadAndPlaceFrontSight();
    const HWND laden = childWithText(range(), L"Laden");
    ASSERT_FALSE(IsWindowEnabled(laden));
    // The rear sight dragged over Laden: its release is the fifth shot.
    const toolkit::TwipRect button = model().cmdLaden.rect();
    const float ladenX = button.left + button.width / 2;
    const float ladenY = button.top + button.height / 2;
    const float fromX = rearGripX();
    const float fromY = rearGripY();
    const float dx = ladenX - model().diopter.Left() - 1125;
    const float dy = ladenY - model().diopter.Top() - 1125;
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, fromX, fromY);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, fromX + dx, fromY + dy);
    mouse(WM_LBUTTONUP, 0, fromX + dx, fromY + dy);
    ASSERT_EQ(sound.played.size(), 1u);
    ASSERT_TRUE(model().diopter.rect().contains(ladenX, ladenY));
    const float left = model().diopter.Left();
    const float top = model().diopter.Top();
    const float holeLeft = model().schussloch(4).Left();

    POINT middle = {pixels(ladenX), pixels(ladenY)};
    EXPECT_EQ(ChildWindowFromPointEx(range(), middle, CWP_SKIPDISABLED), range());
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, ladenX, ladenY);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, ladenX + 600, ladenY - 600);
    mouse(WM_LBUTTONUP, 0, ladenX + 600, ladenY - 600);
    EXPECT_EQ(model().diopter.Left(), left);
    EXPECT_EQ(model().diopter.Top(), top);
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(model().schussloch(4).Left(), holeLeft);
}

// The buttons fill their whole rectangles: a sight beneath a button shows nowhere in it, also
// where a themed button asks its parent for what lies beneath its rounded corners.
TEST_F(Started, NothingBeneathAButtonShowsThroughIt)
{
    pressStart();
    loadAndPlaceFrontSight();
    model().diopter.Move(100, 7000);
    dynamic_cast<win32backend::FormWindow *>(program.frmShooting())->showChanges();
    const ClientPixels shown(range());
    for (const char *name : {"cmdLaden", "cmdNeu"}) {
        SCOPED_TRACE(name);
        const toolkit::TwipRect rect = form().button(name)->rect();
        ASSERT_TRUE(model().diopter.rect().contains(rect.left, rect.top));
        int differing = 0;
        for (int y = pixels(rect.top); y < pixels(rect.top) + pixels(rect.height); ++y) {
            for (int x = pixels(rect.left); x < pixels(rect.left) + pixels(rect.width); ++x) {
                differing += shown.at(x, y) != buttonFace();
            }
        }
        EXPECT_EQ(differing, 0);
    }
    // Above the buttons the sight's ring is drawn.
    EXPECT_NE(shown.at(pixels(100 + 75 * 15), pixels(7000 + 8 * 15)), buttonFace());
}

// The keyboard focus is the form's: Windows moving it (Tab through the dialog manager, a click)
// tells the form, and Enter presses the button the form has focused.
TEST_F(Started, TheFormFollowsTheFocusThatWindowsMoves)
{
    pressStart();
    const HWND laden = childWithText(range(), L"Laden");
    const HWND neu = childWithText(range(), L"Neu");
    EXPECT_EQ(form().focus(), &model().cmdLaden);
    MSG tab = {laden, WM_KEYDOWN, VK_TAB, 0x000f0001, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(range(), &tab));
    EXPECT_EQ(GetFocus(), neu);
    EXPECT_EQ(form().focus(), &model().cmdNeu);
    SendMessageW(laden, BM_CLICK, 0, 0);
    EXPECT_EQ(form().focus(), &model().cmdLaden);
    EXPECT_EQ(model().state().shotCount, 1);
    SetFocus(neu);
    SendMessageW(range(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(model().state().shotCount, 0);
}

// A form whose one element records what reaches it.
struct Recorded
{
    std::string event;
    std::int16_t button;
    std::int16_t shift;
    float x;
    float y;
};

TEST(Mouse, EveryButtonAndShiftStateReachTheFormInTwipsWithTheMouseHeld)
{
    toolkit::Form form("frmTest", "Test", 3000, 3000);
    toolkit::PictureElement &element =
        form.addPicture("element", "hole", {1500, 1500, 315, 315}, true);
    std::vector<Recorded> seen;
    std::vector<HWND> captureAtRelease;
    element.MouseDown = [&](std::int16_t b, std::int16_t s, float x, float y) {
        seen.push_back({"down", b, s, x, y});
    };
    element.MouseMove = [&](std::int16_t b, std::int16_t s, float x, float y) {
        seen.push_back({"move", b, s, x, y});
    };
    element.MouseUp = [&](std::int16_t b, std::int16_t s, float x, float y) {
        seen.push_back({"up", b, s, x, y});
        captureAtRelease.push_back(GetCapture());
    };
    win32backend::FormWindow window(form, {WS_OVERLAPPEDWINDOW, 0, false});
    const HWND handle = window.handle();
    const int dpi = screenDpi();
    const toolkit::PixelScale scale = toolkit::PixelScale::fromDotsPerInch(dpi);
    const auto at = [scale](int twipsX, int twipsY) {
        return MAKELPARAM(scale.toDevice(static_cast<float>(twipsX)),
                          scale.toDevice(static_cast<float>(twipsY)));
    };

    SendMessageW(handle, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, at(1650, 1560));
    EXPECT_EQ(GetCapture(), handle);
    SendMessageW(handle, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON | MK_CONTROL, at(1650, 1560));
    // Held, the element keeps the mouse far outside itself and the window.
    SendMessageW(handle, WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, MAKELPARAM(-20, -10));
    SendMessageW(handle, WM_MBUTTONUP, MK_RBUTTON, MAKELPARAM(-20, -10));
    EXPECT_EQ(GetCapture(), handle);
    SendMessageW(handle, WM_RBUTTONUP, 0, MAKELPARAM(-20, -10));
    EXPECT_EQ(GetCapture(), nullptr);
    // The thumb buttons do not exist for the form.
    SendMessageW(handle, WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), at(1650, 1560));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageW(handle, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), at(1650, 1560));
    SendMessageW(handle, WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), at(1650, 1560));
    SendMessageW(handle, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), at(1650, 1560));
    SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, at(1515, 1530));
    SendMessageW(handle, WM_LBUTTONUP, 0, at(1515, 1530));

    ASSERT_EQ(seen.size(), 7u);
    // Each release reaches the form while the window still holds the capture: the capture goes
    // only after the last release has been delivered.
    EXPECT_EQ(captureAtRelease, std::vector<HWND>(3, handle));
    const Recorded expected[] = {
        {"down", toolkit::RightButton, 1, 150, 60},
        {"down", toolkit::MiddleButton, 2, 150, 60},
        {"move", toolkit::RightButton | toolkit::MiddleButton, 0, scale.pointerTwips(-20) - 1500,
         scale.pointerTwips(-10) - 1500},
        {"up", toolkit::MiddleButton, 0, scale.pointerTwips(-20) - 1500,
         scale.pointerTwips(-10) - 1500},
        {"up", toolkit::RightButton, 0, scale.pointerTwips(-20) - 1500,
         scale.pointerTwips(-10) - 1500},
        {"down", toolkit::LeftButton, 0, 15, 30},
        {"up", toolkit::LeftButton, 0, 15, 30},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].event, expected[i].event);
        EXPECT_EQ(seen[i].button, expected[i].button);
        EXPECT_EQ(seen[i].shift, expected[i].shift);
        if (dpi == 96) {
            EXPECT_EQ(seen[i].x, expected[i].x);
            EXPECT_EQ(seen[i].y, expected[i].y);
        }
    }
}

TEST_F(Started, AHoleAtAHalfPixelLandsOnTheEvenPixelAndOnlyChangedAreasAreInvalidated)
{
    pressStart();
    range::RangeWindow &model = *program.rangeModel();
    pumpMessages();
    ValidateRect(range(), nullptr);
    model.schussloch(0).setVisible(true);
    model.schussloch(0).Move(13867.5f, 4057.5);
    dynamic_cast<win32backend::FormWindow *>(program.frmShooting())->showChanges();
    RECT dirty = {};
    ASSERT_TRUE(GetUpdateRect(range(), &dirty, FALSE));
    // The hole's waiting place and its new place, each a pixel wider, and nothing else.
    RECT client = {};
    GetClientRect(range(), &client);
    EXPECT_LT((dirty.right - dirty.left) * (dirty.bottom - dirty.top),
              (client.right * client.bottom) / 2);

    if (screenDpi() != 96) {
        GTEST_SKIP() << "pixel places are for 96 dpi";
    }
    const pictures::ExpandedTable hole(pictures::pixelTable("hole"));
    const ClientPixels shown(range());
    // 13867.5 / 15 = 924.5 and 4057.5 / 15 = 270.5: ties to the even pixel, 924 and 270.
    for (int y = 0; y < hole.height; ++y) {
        for (int x = 0; x < hole.width; ++x) {
            if (!hole.isTransparentAt(x, y)) {
                ASSERT_EQ(shown.at(924 + x, 270 + y), hole.colourAt(x, y)) << x << "," << y;
            }
        }
    }
}

// The device pixels [first, last) on each axis where the picture shows what marks its centre.
struct DrawnBox
{
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;

    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// At 100, 125, 150, 175 and 200 %: the window drawn and driven at that density, with mouse
// messages on whole device pixels.
class DisplayScale : public testing::TestWithParam<int>, protected RunningProgram
{
protected:
    toolkit::PixelScale scale = toolkit::PixelScale::fromDotsPerInch(GetParam());

    DisplayScale() : RunningProgram(GetParam()) {}

    HWND range() const { return handleOf(program.frmShooting()); }
    range::RangeWindow &model() const { return *program.rangeModel(); }

    // The first device pixel drawn for the logical pixel at these twips (a multiple of 15).
    int device(float twips) const { return scale.toDevice(twips); }

    void send(UINT message, WPARAM keys, int x, int y) const
    {
        SendMessageW(range(), message, keys, MAKELPARAM(x, y));
    }

    // Takes the sight at a point of its own and drags it by whole device pixels until its corner
    // lies at (left, top).
    void drag(toolkit::PictureElement &sight, float gripX, float gripY, float left, float top)
    {
        const int fromX = device(sight.Left() + gripX);
        const int fromY = device(sight.Top() + gripY);
        const int toX = device(left + gripX);
        const int toY = device(top + gripY);
        ASSERT_EQ(scale.pointerTwips(fromX), sight.Left() + gripX);
        ASSERT_EQ(scale.pointerTwips(toX), left + gripX);
        send(WM_LBUTTONDOWN, MK_LBUTTON, fromX, fromY);
        ASSERT_EQ(program.rangeModel()->form().mouseHolder(), &sight);
        send(WM_MOUSEMOVE, MK_LBUTTON, (fromX + toX) / 2, (fromY + toY) / 2);
        send(WM_MOUSEMOVE, MK_LBUTTON, toX, toY);
        send(WM_LBUTTONUP, 0, toX, toY);
    }

    // Where the window shows the element alone: the others of the aim hidden for the picture.
    DrawnBox drawn(toolkit::PictureElement &element, bool darkOnly) const
    {
        std::vector<toolkit::PictureElement *> aim = {&model().ringkorn, &model().diopter,
                                                      &model().scheibe_klein};
        for (toolkit::PictureElement *other : aim) {
            other->setVisible(other == &element);
        }
        const ClientPixels shown(range());
        for (toolkit::PictureElement *other : aim) {
            other->setVisible(true);
        }
        const toolkit::PixelSpan xs = scale.span(element.Left(), element.Width());
        const toolkit::PixelSpan ys = scale.span(element.Top(), element.Height());
        DrawnBox box;
        for (int y = ys.first - 2; y < ys.last + 2; ++y) {
            for (int x = xs.first - 2; x < xs.last + 2; ++x) {
                const std::uint32_t colour = shown.at(x, y);
                const int sum = (colour >> 16) + ((colour >> 8) & 0xff) + (colour & 0xff);
                if (darkOnly ? sum < 3 * 100 : colour != buttonFace()) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
};

// Dragging by whole device pixels reaches the aim whose hole lies exactly on the large target's
// centre, and there the drawn rings of both sights and the small target's black are centred on
// each other within half a device pixel.
TEST_P(DisplayScale, TheAimThatLooksCentredIsTheAimThatIsCentred)
{
    SendMessageW(childWithText(handleOf(program.frmSplash()), L"Start"), BM_CLICK, 0, 0);
    ASSERT_NE(range(), nullptr);
    SendMessageW(childWithText(range(), L"Laden"), BM_CLICK, 0, 0);
    // Corners that put a sight's centre on the small target's centre (4560, 2760).
    const float centredLeft = 3435;
    const float centredTop = 1635;
    drag(model().ringkorn, 1125, 1125, centredLeft, centredTop);
    ASSERT_TRUE(model().diopter.Visible());
    // The rear sight's left edge, outside the front sight's square.
    drag(model().diopter, 150, 1125, centredLeft, centredTop);

    ASSERT_EQ(sound.played.size(), 1u);
    const toolkit::PictureElement &hole = model().schussloch(0);
    const float offsetX = hole.Left() + hole.Width() / 2 - 14025;
    const float offsetY = hole.Top() + hole.Height() / 2 - 4215;
    std::cout << GetParam() << " dpi: the best aim's hole lies " << offsetX << ", " << offsetY
              << " twips off the centre\n";
    EXPECT_EQ(offsetX, 0);
    EXPECT_EQ(offsetY, 0);

    const DrawnBox target = drawn(model().scheibe_klein, true);
    for (toolkit::PictureElement *sight : {&model().ringkorn, &model().diopter}) {
        SCOPED_TRACE(sight->name());
        const DrawnBox ring = drawn(*sight, false);
        EXPECT_NEAR(ring.centreX(), target.centreX(), 0.5);
        EXPECT_NEAR(ring.centreY(), target.centreY(), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DisplayScale, testing::Values(96, 120, 144, 168, 192),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "dpi";
                         });

TEST(Platform, UnicodeFolderNamesSurviveTheWayToTheSoundCall)
{
    const std::wstring folder = L"C:\\Schie\u00dfstand \u03a9 \u5c04\u51fb";
    EXPECT_EQ(win32backend::toWide(win32backend::toUtf8(folder)), folder);
    EXPECT_EQ(win32backend::toUtf8(L"\u00df"), "\xc3\x9f");

    const std::string ownFolder = win32backend::programFolder();
    ASSERT_FALSE(ownFolder.empty());
    EXPECT_NE(ownFolder.back(), '\\');
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    EXPECT_EQ(std::wstring(module).rfind(win32backend::toWide(ownFolder) + L"\\", 0), 0u);

    // Missing file, no sound device: nothing is raised and the call returns at once.
    win32backend::WinSoundPlayer player;
    EXPECT_NO_THROW(player.play(win32backend::toUtf8(folder) + "\\schuss.wav"));
}

// The sound library is loaded when a pellet is loaded, so that the shot sounds at once, and not
// with the program, where it would delay the start window's first frame.
TEST(WinSoundPlayer, LoadsWinmmWhenAShotMayFollowAndNotBefore)
{
    win32backend::WinSoundPlayer player;
    EXPECT_EQ(GetModuleHandleW(L"winmm.dll"), nullptr);
    player.prepare("C:\\nowhere\\schuss.wav");
    EXPECT_NE(GetModuleHandleW(L"winmm.dll"), nullptr);
    EXPECT_NO_THROW(player.play("C:\\nowhere\\schuss.wav"));
}

} // namespace
