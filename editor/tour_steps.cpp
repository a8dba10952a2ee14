/*
 * Holds the tour's texts in the order they are shown. The index is the step number, and
 * TarnwellEditor::getTourTargetArea picks its target by that same number, so adding, removing or
 * moving a card means changing its cases too, along with tourStepCount. Too many entries for that
 * count fail to compile, while too few leave null texts at the end. A body is wrapped to the
 * card's width but not limited in height, so a long one runs into the footer words.
 */
#include "editor/tour_steps.h"

// "\xc2\xbb" is the right-pointing double angle quotation mark.
const std::array<TourStep, tourStepCount> tourSteps{ {
    { "Welcome to Quillory",
      "Quillory is a seven-band equaliser drawn in pen on a ruled page. This short tour shows where everything is. "
      "Click next, or skip it whenever you like." },
    { "The dots", "Each circled number is a band. Drag it left and right for the frequency, up and down to boost or "
                  "cut. Scroll on it for the Q; double-click it to switch it on or off." },
    { "Hear one band alone",
      "Hold ctrl and click a dot: while the button is down you hear only that band's part of the sound." },
    { "Shapes", "Click a band's name to pick its shape: bell, shelves, low and high cuts (brickwall too), notch, band "
                "pass or tilt." },
    { "The written numbers", "Drag any number up or down to change it, or double-click it and type a value. Ctrl + "
                             "double-click puts it back to its default." },
    { "dyn, tube and trans",
      "dyn makes the band move with the level (threshold \xc2\xbb range; click the word to switch it on). tube adds "
      "warm saturation to the band; trans makes its attacks harder or softer." },
    { "Several dots at once",
      "Drag a box round some dots, shift-click them, or double-click the graph for all of them: then they move "
      "together. With ctrl, their boosts and cuts grow or shrink." },
    { "Draw with the pen", "Hold alt and draw on the graph: the bands bend to follow your line. Alt anywhere else on "
                           "the page writes notes in red pen." },
    { "The rubber", "Hold the right mouse button and rub: the curve goes flat where you rub, and writing on the page "
                    "disappears." },
    { "Presets", "Click the name for the list of presets, and to save your own. The arrows step to the one before or "
                 "after." },
    { "A/B and reset", "Keep two versions, A and B, and flip between them. copy puts this one on the other; reset "
                       "brings everything back to the start." },
    { "Bypass and oversampling", "bypass switches the EQ off. 2x to 16x run it at a higher rate: cleaner near the "
                                 "top, more work for the computer." },
    { "Levels", "in and out show the level going in and coming out. The knob under \"in\" sets the input gain; the "
                "output level is written at the top." },
    { "Sidechain", "Turn this on and the dynamic EQ listens to the sidechain input (another track) instead of this "
                   "one." },
    { "Pens", "Pick blue or black ink for the curve and the writing." },
    { "That's all", "Have fun! Click \"tips\" at the bottom of the page to see this again." },
} };

// The last valid index is one less: 16 cards run from 0 to 15. The tour compares tourStep with
// that last index to choose between "next" and "done", and to stop instead of stepping past the
// table.
int numTourSteps()
{
    return tourStepCount;
}
