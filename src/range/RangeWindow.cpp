#include "RangeWindow.h"

#include "RangeLayout.h"

#include "toolkit/CheckedArithmetic.h"

#include <cstdint>
#include <string>
#include <utility>

namespace range {

namespace {

namespace checked = toolkit::checked;

// Misalignment in the sights, magnified onto the large target.
constexpr double kMagnification = 15.05;
// gcc and clang both have the builtin; not every standard library we build with has std::bit_cast.
static_assert(__builtin_bit_cast(std::uint64_t, kMagnification) == 0x402E19999999999AULL);

// Halving is a division by the single-precision constant 2.0.
constexpr float kTwo = 2.0f;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

toolkit::PictureElement &requirePicture(toolkit::Form &form, std::string_view name)
{
    return *form.picture(std::string(name));
}

toolkit::PushButton &requireButton(toolkit::Form &form, std::string_view name)
{
    return *form.button(std::string(name));
}

toolkit::Form &populated(toolkit::Form &form)
{
    for (const PictureRow &row : kPictureRows) {
        form.addPicture(std::string(row.name), std::string(row.picture), row.rect, row.visible);
    }
    for (const ButtonRow &row : kButtonRows) {
        form.addButton(std::string(row.name), std::string(row.caption), kButtonFont, row.rect,
                       row.tabIndex);
    }
    return form;
}

// Width/2 + Left of an element, in double precision.
double centre(float start, float extent)
{
    return checked::addDouble(checked::divDouble(extent, kTwo), start);
}

} // namespace

RangeWindow::RangeWindow(SoundPlayer &sound, std::string programFolder)
    : m_form("frmShooting", std::string(kCaption), kClientWidth, kClientHeight),
      scheibe_klein(requirePicture(populated(m_form), "scheibe_klein")),
      diopter(requirePicture(m_form, "diopter")), ringkorn(requirePicture(m_form, "ringkorn")),
      Scheibegross(requirePicture(m_form, "Scheibegross")),
      cmdLaden(requireButton(m_form, "cmdLaden")), cmdNeu(requireButton(m_form, "cmdNeu")),
      m_sound(sound), m_programFolder(std::move(programFolder))
{
    for (const auto &element : m_form.pictures()) {
        if (element->name() == "schussloch") {
            schussloch.append(*element);
        } else if (element->name() == "diabolo") {
            diabolo.append(*element);
        }
    }

    cmdLaden.Click = [this] { cmdLaden_Click(); };
    cmdNeu.Click = [this] { cmdNeu_Click(); };
    ringkorn.MouseDown = [this](auto b, auto s, float x, float y) {
        ringkorn_MouseDown(b, s, x, y);
    };
    ringkorn.MouseMove = [this](auto b, auto s, float x, float y) {
        ringkorn_MouseMove(b, s, x, y);
    };
    ringkorn.MouseUp = [this](auto b, auto s, float x, float y) { ringkorn_MouseUp(b, s, x, y); };
    diopter.MouseDown = [this](auto b, auto s, float x, float y) { diopter_MouseDown(b, s, x, y); };
    diopter.MouseMove = [this](auto b, auto s, float x, float y) { diopter_MouseMove(b, s, x, y); };
    diopter.MouseUp = [this](auto b, auto s, float x, float y) { diopter_MouseUp(b, s, x, y); };
    ringkorn.HoldLost = [this] { ringkorn_HoldLost(); };
    diopter.HoldLost = [this] { diopter_HoldLost(); };
}

std::string RangeWindow::soundFileName(const std::string &programFolder)
{
    return programFolder + kSeparator + "schuss.wav";
}

void RangeWindow::cmdLaden_Click()
{
    ringkorn.setVisible(true);
    diopter.setVisible(false);
    ringkorn.Move(kRingkornStartLeft, kRingkornStartTop);
    diopter.Move(kDiopterStartLeft, kDiopterStartTop);
    m_state.shotCount = checked::add(m_state.shotCount, 1);
    diabolo.at(checked::sub(kPelletsPerSeries, m_state.shotCount)).setVisible(false);
    if (m_state.shotCount == kPelletsPerSeries) {
        cmdLaden.setEnabled(false);
    }
    // A loaded pellet is the first moment a shot can follow.
    m_sound.prepare(soundFileName(m_programFolder));
}

void RangeWindow::cmdNeu_Click()
{
    m_state.shotCount = 0;
    for (std::int32_t i = 0; i <= kPelletsPerSeries - 1; i = checked::add(i, 1)) {
        diabolo.at(i).setVisible(true);
        schussloch.at(i).setVisible(false);
    }
    cmdLaden.setEnabled(true);
    ringkorn.setVisible(false);
    diopter.setVisible(false);
}

void RangeWindow::grab(float x, float y)
{
    m_state.grabX = checked::roundToTwips(x);
    m_state.grabY = checked::roundToTwips(y);
}

// Puts the grab point of the sight under the pointer: the pointer in the window is the sight's
// corner plus X, Y.
void RangeWindow::dragStep(toolkit::PictureElement &sight, bool held, float x, float y)
{
    if (!held) {
        return;
    }
    const float left = sight.Left();
    const float top = sight.Top();
    const double newTop = checked::subDouble(checked::addDouble(top, y), m_state.grabY);
    const double newLeft = checked::subDouble(checked::addDouble(left, x), m_state.grabX);
    sight.Move(checked::toSingle(newLeft), newTop);
}

void RangeWindow::ringkorn_MouseDown(std::int16_t, std::int16_t, float x, float y)
{
    if (diopter.Visible()) {
        return;
    }
    m_state.ringDrag = true;
    grab(x, y);
}

void RangeWindow::ringkorn_MouseMove(std::int16_t, std::int16_t, float x, float y)
{
    dragStep(ringkorn, m_state.ringDrag, x, y);
}

void RangeWindow::ringkorn_MouseUp(std::int16_t, std::int16_t, float, float)
{
    if (!m_state.ringDrag) {
        return;
    }
    diopter.setVisible(true);
    m_state.ringDrag = false;
}

void RangeWindow::diopter_MouseDown(std::int16_t, std::int16_t, float x, float y)
{
    m_state.diopterDrag = true;
    grab(x, y);
}

void RangeWindow::diopter_MouseMove(std::int16_t, std::int16_t, float x, float y)
{
    dragStep(diopter, m_state.diopterDrag, x, y);
}

void RangeWindow::diopter_MouseUp(std::int16_t, std::int16_t, float, float)
{
    m_state.ringDrag = false;
    m_state.diopterDrag = false;
    fireShot();
}

// No release will come for this press, so nothing may go on dragging the sight: without this, every
// later move over it, with no button held, would move it. The rear sight's release fires; a lost
// hold is no release, so no shot and no rear sight shown.
void RangeWindow::ringkorn_HoldLost()
{
    m_state.ringDrag = false;
}

void RangeWindow::diopter_HoldLost()
{
    m_state.diopterDrag = false;
}

void RangeWindow::fireShot()
{
    // The sound starts before anything is measured.
    m_sound.play(soundFileName(m_programFolder));

    const std::int32_t dx = checked::roundToTwips(centre(diopter.Left(), diopter.Width()));
    const std::int32_t dy = checked::roundToTwips(centre(diopter.Top(), diopter.Height()));
    const std::int32_t rx = checked::roundToTwips(centre(ringkorn.Left(), ringkorn.Width()));
    const std::int32_t ry = checked::roundToTwips(centre(ringkorn.Top(), ringkorn.Height()));

    // Aiming error (front sight against target) plus alignment error (front against rear sight).
    const double tx = centre(scheibe_klein.Left(), scheibe_klein.Width());
    const std::int32_t hx = checked::roundToTwips(checked::mulDouble(
        checked::addDouble(checked::subDouble(rx, tx), checked::sub(rx, dx)), kMagnification));
    const double ty = centre(scheibe_klein.Top(), scheibe_klein.Height());
    const std::int32_t hy = checked::roundToTwips(checked::mulDouble(
        checked::addDouble(checked::subDouble(ry, ty), checked::sub(ry, dy)), kMagnification));

    toolkit::PictureElement &hole = schussloch.at(checked::sub(m_state.shotCount, 1));
    hole.setVisible(true);

    const float targetLeft = Scheibegross.Left();
    const float targetWidth = Scheibegross.Width();
    const float holeWidth = hole.Width();
    const float targetTop = Scheibegross.Top();
    const float targetHeight = Scheibegross.Height();
    const float holeHeight = hole.Height();
    const double newTop =
        checked::subDouble(checked::addDouble(centre(targetTop, targetHeight), hy),
                           checked::divDouble(holeHeight, kTwo));
    const double newLeft =
        checked::subDouble(checked::addDouble(centre(targetLeft, targetWidth), hx),
                           checked::divDouble(holeWidth, kTwo));
    hole.Move(checked::toSingle(newLeft), newTop);
}

} // namespace range
