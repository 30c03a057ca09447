/*
 * Gives the program a C++ function for each page operation, and each one passes its arguments
 * unchanged to an EM_JS body that calls the method of the same name on MiratorPage. Numbers cross
 * as they are. Strings cross as pointers into the module's memory, which UTF8ToString reads up to
 * the terminating NUL. Flags cross as 0 or 1, and Boolean() turns them into JavaScript booleans.
 * Forms, buttons and pictures are the integers the caller picks.
 */
#include "Page.h"

#include <emscripten/emscripten.h>

// The bodies are JavaScript, kept as written.
// clang-format off
// Each call hands over to the page's glue object, which page.js defines before the module loads.
EM_JS(void, mirator_js_createForm, (int form), { MiratorPage.createForm(form); });
// caption and family must be NUL-terminated UTF-8. They become JavaScript strings before the page
// method runs, so the C++ buffers need to last only for this call.
EM_JS(void, mirator_js_addButton,
      (int form, int button, const char *caption, const char *family, int bold), {
          MiratorPage.addButton(form, button, UTF8ToString(caption), UTF8ToString(family),
                                Boolean(bold));
      });
EM_JS(void, mirator_js_placeForm,
      (int form, double left, double top, double width, double height, int deviceWidth,
       int deviceHeight),
      { MiratorPage.placeForm(form, left, top, width, height, deviceWidth, deviceHeight); });
EM_JS(void, mirator_js_placeButton,
      (int form, int button, double left, double top, double width, double height,
       double fontPixels),
      { MiratorPage.placeButton(form, button, left, top, width, height, fontPixels); });
EM_JS(void, mirator_js_setButtonEnabled, (int form, int button, int enabled),
      { MiratorPage.setButtonEnabled(form, button, Boolean(enabled)); });
EM_JS(void, mirator_js_focus, (int form, int button), { MiratorPage.focus(form, button); });
EM_JS(void, mirator_js_showForm, (int form, int shown),
      { MiratorPage.showForm(form, Boolean(shown)); });
// HEAPU8.subarray shares the module's memory rather than copying it, so the page sees these bytes
// only while the caller's buffer lives. A 3 × 2 picture spans 3 * 2 * 4 = 24 bytes from rgba.
EM_JS(void, mirator_js_definePicture,
      (int picture, const unsigned char *rgba, int width, int height), {
          MiratorPage.definePicture(picture, HEAPU8.subarray(rgba, rgba + width * height * 4),
                                    width, height);
      });
EM_JS(void, mirator_js_beginPaint, (int form, int x, int y, int width, int height),
      { MiratorPage.beginPaint(form, x, y, width, height); });
EM_JS(void, mirator_js_drawPicture, (int form, int picture, int x, int y, int width, int height),
      { MiratorPage.drawPicture(form, picture, x, y, width, height); });
EM_JS(void, mirator_js_endPaint, (int form), { MiratorPage.endPaint(form); });
// JavaScript numbers arrive here as doubles, so fractional CSS sizes and ratios such as 1.5 come
// through whole.
EM_JS(double, mirator_js_viewportWidth, (), { return MiratorPage.viewportWidth(); });
EM_JS(double, mirator_js_viewportHeight, (), { return MiratorPage.viewportHeight(); });
EM_JS(double, mirator_js_devicePixelRatio, (), { return MiratorPage.devicePixelRatio(); });
EM_JS(void, mirator_js_prepareSound, (const char *fileName),
      { MiratorPage.prepareSound(UTF8ToString(fileName)); });
EM_JS(void, mirator_js_playSound, (const char *fileName),
      { MiratorPage.playSound(UTF8ToString(fileName)); });
EM_JS(void, mirator_js_showError, (const char *message),
      { MiratorPage.showError(UTF8ToString(message)); });
EM_JS(void, mirator_js_endProgram, (), { MiratorPage.endProgram(); });
// clang-format on

namespace webbackend::page {

void createForm(int form)
{
    mirator_js_createForm(form);
}

void addButton(int form, int button, const char *caption, const char *fontFamily, bool bold)
{
    // EM_JS takes plain integers, so the bool goes over as 1 or 0 and Boolean() turns it back on
    // the page's side.
    mirator_js_addButton(form, button, caption, fontFamily, bold ? 1 : 0);
}

void placeForm(int form, double left, double top, double width, double height, int deviceWidth,
               int deviceHeight)
{
    mirator_js_placeForm(form, left, top, width, height, deviceWidth, deviceHeight);
}

void placeButton(int form, int button, double left, double top, double width, double height,
                 double fontPixels)
{
    mirator_js_placeButton(form, button, left, top, width, height, fontPixels);
}

void setButtonEnabled(int form, int button, bool enabled)
{
    mirator_js_setButtonEnabled(form, button, enabled ? 1 : 0);
}

void focus(int form, int button)
{
    mirator_js_focus(form, button);
}

void showForm(int form, bool shown)
{
    mirator_js_showForm(form, shown ? 1 : 0);
}

void definePicture(int picture, const unsigned char *rgba, int width, int height)
{
    mirator_js_definePicture(picture, rgba, width, height);
}

void beginPaint(int form, int x, int y, int width, int height)
{
    mirator_js_beginPaint(form, x, y, width, height);
}

void drawPicture(int form, int picture, int x, int y, int width, int height)
{
    mirator_js_drawPicture(form, picture, x, y, width, height);
}

void endPaint(int form)
{
    mirator_js_endPaint(form);
}

// Nothing is cached: each call asks the page again, so a caller sees the viewport as it is after a
// resize.
double viewportWidth()
{
    return mirator_js_viewportWidth();
}

double viewportHeight()
{
    return mirator_js_viewportHeight();
}

double devicePixelRatio()
{
    return mirator_js_devicePixelRatio();
}

void prepareSound(const char *fileName)
{
    mirator_js_prepareSound(fileName);
}

void playSound(const char *fileName)
{
    mirator_js_playSound(fileName);
}

void showError(const char *message)
{
    mirator_js_showError(message);
}

void endProgram()
{
    mirator_js_endProgram();
}

} // namespace webbackend::page
