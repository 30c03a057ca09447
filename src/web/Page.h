#pragma once

// The page's side of the backend (page.js): the calls the program makes on the DOM, the canvas
// and Web Audio. Forms and pictures are named by small whole numbers.
namespace webbackend::page {

void createForm(int form);
void addButton(int form, int button, const char *caption, const char *fontFamily, bool bold);
// Where a form is and how big its canvas is: CSS pixels for the place, device pixels for the
// canvas's backing store.
void placeForm(int form, double left, double top, double width, double height, int deviceWidth,
               int deviceHeight);
void placeButton(int form, int button, double left, double top, double width, double height,
                 double fontPixels);
void setButtonEnabled(int form, int button, bool enabled);
// button -1 is the form itself, where a key presses nothing.
void focus(int form, int button);
void showForm(int form, bool shown);

// Pixels as RGBA rows, premultiplied by nothing; a transparent pixel has alpha 0.
void definePicture(int picture, const unsigned char *rgba, int width, int height);
// Clears the device rectangle of a form's canvas and clips the draws up to endPaint to it.
void beginPaint(int form, int x, int y, int width, int height);
void drawPicture(int form, int picture, int x, int y, int width, int height);
void endPaint(int form);

// The page's viewport in CSS pixels and the device pixels to one CSS pixel.
double viewportWidth();
double viewportHeight();
double devicePixelRatio();

// The sound the program will play, fetched once the user's first gesture allows audio.
void prepareSound(const char *fileName);
void playSound(const char *fileName);
void showError(const char *message);
void endProgram();

} // namespace webbackend::page
