/*
 * Finds the help text for a control from its id and the dialog it belongs to. Each dialog has a
 * constant table of its own, because the same id means different things in different dialogs.
 * DialogTooltipText lets HelpOf pick the table by tag, then walks its rows until one matches the
 * id or the id of the arrows that go with it. Nothing here changes at run time, so there is no
 * set-up and no order of calls to keep.
 */
#include "ui/help/help_texts.h"

#include <optional>
#include <span>

#include "util/number_text.h"

namespace {

// The rows fill these fields by position: id, text and, where there are arrows, their id. The text
// points to a string literal, which lasts as long as the program, so nothing has to be freed.
struct HelpText {
    int controlId;
    const char* text;
    // An empty optional equals no int, so a row without arrows can't match by accident, whatever
    // id is looked up.
    std::optional<int> spinId = {};  // an edit's arrows share its text
};

// The rows run by control id, but the arrows' ids stand out of that order: 1008 is found in the
// row of 1006 and 1017 in that of 1001. Look in both places before adding an id, since the first
// match wins and a later row with the same id would never be reached. The line breaks in a text
// are the balloon's own, which wraps nothing: the longest line sets its width.
constexpr HelpText SET_COLORS_HELP[] = {
    {1, "Apply current palette"},
    {2, "Close the dialog"},
    {8, "Close the dialog and undo all changes"},
    {1000, "Number of Key Colors\nThese colors will be spread out on the 1024 color palette\nInteger value", 1002},
    {1001, "Division of iteration mapping\nThis value can be a float value but not negative", 1017},
    {1003, "Length of period", 1019},
    {1004,
     "List of Key Colors.\n"
     "Each Key Color can be edited by double click.\n"
     "Additional functions are available by right click on a Key Color"},
    {1005, "Rate in percent of merged color", 1021},
    {1006, "Slope shadow depth", 1008},
    {1007, "Color offset\nOffset the colors in the palette,\nvalid values are 0-1024", 1025},
    {1009, "Seed value for making a random palette"},
    {1010, "Generate the given number of key colors\nfrom the seed value"},
    {1012, "Save the current palette"},
    {1013, "Open a previosly saved palette"},
    {1014, "Double the number of Key Colors\nby spreading out the current colors"},
    {1015, "Expand the number of Key Colors to 1024\nby spreading out the current colors"},
    {1016,
     "Move the cursor over the fractal to select the Key Color in the list.\n"
     "Will only work if color offset is zero"},
    {1018, "Select the color to be merged, which will be applied when OK is clicked in the color dialog"},
    {1020, "Double by repeating the Key Colors"},
    {1022, "Generate RGB key colors\nfrom the given values"},
    {1023, "Generate the given number of key colors\nfrom a random seed value"},
    {1024, "Generate RGB key colors\nfrom random values"},
    {1026, "Make colors smooth"},
    {1027, "Inverse color transition"},
    {1028, "Select an image from which colors will be fetched"},
    {1029, "Period lenght of Red color"},
    {1030, "Change the start position of the wave of Red color"},
    {1031, "Change the period wave to the nearest higher prime value for Red color"},
    {1032, "Apply more contrast on the palette"},
    {1033, "Apply less contrast on the palette"},
    {1034,
     "Color method. Available methods are\n"
     "Standard: Standard iteration band coloring\n"
     "Square root: Iterations are squared before colors are appplied\n"
     "Cubic root: Cube root is applied before colors\n"
     "Logarithm: Logarithm is applied before colors\n"
     "Stretched: The palette is stretched over min-max iteration values\n"
     "Distance: Distance Estimation"},
    {1035, "Colors are merged on distinct steps"},
    {1036, "Period lenght of Green color"},
    {1037, "Change the start position of the wave of Green color"},
    {1038, "Change the period wave to the nearest higher prime value for Green color"},
    {1039, "Period lenght of Blue color"},
    {1040, "Change the start position of the wave of Blue color"},
    {1041, "Change the period wave to the nearest higher prime value for Blue color"},
    {1042, "Period lenght of Black and White color"},
    {1043, "Change the start position of the wave of Black and White color"},
    {1044, "Change the period wave to the nearest higher prime value for Black and White color"},
    {1045, "Colors are merged by sine function with given period length"},
    {1046, "Slope shadow strength", 1048},
    {1047, "Apply 3D-like shadows based on changes in iteration values"},
    {1049, "Slope shadow angle (0-360)", 1050},
    {1051, "Enable texture"},
    {1052, "Texture depth"},
    {1053, "Texture strength/ratio"},
    {1054, "Browse for image"},
    {1055, "Texture image"},
    {1068, "List of Infinite Waves"},
    {1070, "Select type of wave:\nHue, Saturation or Brightness"},
    {1072, "Period length of the wave"},
    {1073, "Add a new wave with the given values"},
    {1074, "Update the selected wave"},
    {1075, "Remove the selected wave"},
    {1076, "Activate sine waves on HSB coloring"},
    {1078, "Change the period wave to the nearest higher prime value"},
    {1081, "Blend Infinite Colors and the Color Palette"},
    {1082, "Fill the palette with the colors from infinte waves"},
};

// No row here names arrows, so only the control's own id matches. Here 1002 is the real seed
// value, while in the colour table it is the arrows beside the number of key colors.
constexpr HelpText ITERATIONS_HELP[] = {
    {1, "Apply and close"},
    {2, "Close and undo"},
    {1000, "Maximum number of iterations"},
    {1001, "Maximum of extra references for glitch correction"},
    {1002, "Real seed value (0 is standard)"},
    {1003, "Imaginary seed value (0 is standard)"},
    {1009, "Minimum number of iteration in current view"},
    {1010, "Maximum number of iteration in current view"},
    {1011, "Iterations skipped by Series Approximation"},
    {1012, "Display number of calculations performed"},
    {1016,
     "Checked for low tolerance of Series Approximation\n"
     "Complex images may need this to be checked to be rendered correctly\n"
     "The render time may be faster if this checkbox is not checked"},
    {1026, "Terms for Series approximation is adjusted\nbased on the number of pixels to be rendered."},
    {1027, "Include real part when checking bailout.\nUncheck for variation"},
    {1028, "Bailout value for iterations"},
    {1029, "Power of Mandelbrot function"},
    {1030, "List of type of Mandelbrot based Fractals\nSome of them have additional Power options"},
    {1031,
     "Terms for Series approximation.\n"
     "More terms usually yield more skipped iterations and faster rendering,\n"
     "however is more time consuming to be processed"},
    {1032, "Include imaginary part when checking bailout.\nUncheck for variation"},
};

// The ids 1000 to 1002 come back here with a third meaning, which is why a lookup needs the right
// tag.
constexpr HelpText LOCATION_HELP[] = {
    {1, "Apply and close"},
    {2, "Close and undo"},
    {1000, "Real value"},
    {1001, "Imaginary value"},
    {1002, "Zoom value"},
    {1009, "Display minimum iteration value of current location"},
    {1010, "Display maximum iteration value of current location"},
};

// Two edits share their text with their arrows: 1002 answers like 1000, and 1017 like 1009. In the
// colour table 1017 belongs to the division of iterations instead.
constexpr HelpText SKEW_LOCATION_HELP[] = {
    {1, "Apply and close"},
    {2, "Close and undo"},
    {1000, "Stretch in percent", 1002},
    {1009, "Rotation in degrees", 1017},
    {1012, "Reset to default values"},
    {1016,
     "When this button is clicked, it will stay down\n"
     "While down, add 4 points in the Fractal view\n"
     "these points will be connected 2 and 2 by lines\n"
     "The program will automatically attempt to\n"
     "make the angle perpendicular"},
};

// 1025 has a row of its own here; in the colour table it is the arrows of the color offset.
// Adjacent literals join into one text, so a comma between two of them would end the text and
// break the row.
constexpr HelpText EXAMINE_SEQUENCE_HELP[] = {
    {1, "Save eventual changes and go to next Key Frame"},
    {2, "Close this dialog"},
    {1000, "Current Key Frame index"},
    {1001, "Status of reading/saving current Key Frame"},
    {1002, "Shows status of automatically glitch solving"},
    {1009, "Show if current Key Frame is changed"},
    {1010, "Undo all changes on current Key Frame"},
    {1012, "Save eventual changes and go to previous Key Frame"},
    {1013,
     "Save eventual changes and go to previous Key Frame\n"
     "The current frame will be applied on the center of the previous frame"},
    {1014, "Jump to specified Key Frame index"},
    {1015,
     "Automatically solve glitches in Key Frames\n"
     "The Key Frames will be browsed backwards\n"
     "and stop on the first frame\n"
     "Start this function preferable from the last frame"},
    {1025, "Add Reference\nclick in the view to add additional references"},
    {1026, "Set main reference.\nThe whole image will be rendered"},
    {1027, "Erase specific parts of the view by clicking\nAfter erased add references in the erased areas"},
};

// The span hides the different lengths of the tables from the caller. It owns nothing, and needs
// not to, because the tables live as long as the program. A new DialogTag needs a table and a case
// here.
std::span<const HelpText> HelpOf(DialogTag tag) {
    switch (tag) {
        case DialogTag::SetColors: return SET_COLORS_HELP;
        case DialogTag::Iterations: return ITERATIONS_HELP;
        case DialogTag::Location: return LOCATION_HELP;
        case DialogTag::SkewLocation: return SKEW_LOCATION_HELP;
        case DialogTag::ExamineSequence: return EXAMINE_SEQUENCE_HELP;
    }
    // Reached only by a value outside the enum. The caller's loop then has no rows to walk and
    // ends at the fallback text.
    return {};
}

}  // namespace

// For 1017 with SkewLocation the rows of 1, 2 and 1000 don't match; the row of 1009 does through
// its arrows, and the result is "Rotation in degrees".
std::string DialogTooltipText(int controlId, DialogTag tag) {
    for (const HelpText& help : HelpOf(tag)) {
        if (controlId == help.controlId || controlId == help.spinId) return help.text;
    }
    // An id of 1500 with Location gives "nID=1500, lParam=2", as Location is the third tag and
    // counting starts at 0; reordering the enum changes that number. The cast is needed because an
    // enum class doesn't turn into an int by itself. The result is never empty, so a control
    // without a row still has something to show.
    return Format("nID=%d, lParam=%d", controlId, static_cast<int>(tag));
}
