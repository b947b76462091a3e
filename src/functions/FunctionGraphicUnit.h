// FunctionGraphicUnit: the drawing functions of game code.
//
// Game code draws on the frame being composed (usually from a Drawing event): lines, boxes,
// ellipses, triangles, buttons, text and object images, through the selected view of the
// display. The setters change the display's drawing state (brush, pen, font, text alignment
// and angle), which every later figure takes as it stands when it is drawn; the state is reset
// at every game set-up, not between rooms.
//
// Coordinates are room pixels, each taken as nearest(v) before drawing. Colours are
// 0x00BBGGRR. A style number the setters do not know leaves the style as it was. Pen widths
// and font sizes are stored as given; the canvas draws a width below 1 one pixel wide, takes
// a font size by its magnitude and bounds both.
#pragma once

// Registers the 27 functions in their order.
void RegisterGraphicFunctions();
