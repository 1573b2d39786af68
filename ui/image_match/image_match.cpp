/*
 * Searches by trial for a view that resembles a picture. ToggleImageMatch asks for the files and
 * gets a first render going. From then on ImageMatchStep scores the finished image, saves the
 * engine's parameters if the score is the lowest yet, and renders the next candidate. The globals
 * carry the search from one step to the next: the best score, the moves made since it was reached
 * and the pan they add up to.
 */
#include "ui/image_match/image_match.h"

#include <filesystem>
#include <optional>

#include "engine/fractal_engine.h"
#include "platform/picture.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/image_match/match_search.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/rendering.h"
#include "util/number_text.h"

bool g_imageMatch = false;

namespace {

std::filesystem::path g_imageMatchTargetPath;
std::filesystem::path g_imageMatchResultPath;

// Empty until the first image is scored, so that one counts as an improvement. It outlives
// switching the search off, and a restart with the same two files still has to beat it.
std::optional<double> g_imageMatchBest;
// Since the last improvement.
int g_imageMatchStep = 0;
int g_imageMatchOffsetX = 0;
int g_imageMatchOffsetY = 0;

bool ChooseFiles(QWidget* window) {
    const auto target =
        FileNameDialog(window, FileAccess::Open, "Image to match", IMAGE_FILTER, g_imageMatchTargetPath);
    // Cancelling either dialog leaves the paths and the score of the earlier search as they were.
    if (!target) return false;
    const auto result =
        FileNameDialog(window, FileAccess::Save, "Save best match", PARAMETER_FILTER, g_imageMatchResultPath);
    if (!result) return false;

    // The best score is that of one file's location against one picture.
    if (*target != g_imageMatchTargetPath || *result != g_imageMatchResultPath) g_imageMatchBest.reset();
    g_imageMatchTargetPath = *target;
    g_imageMatchResultPath = *result;
    return true;
}

void Fail(QWidget* window, std::string_view reason) {
    g_imageMatch = false;
    ShowError(window, reason);
}

// Has to run before the next candidate moves the view, as the engine's parameters must still be
// those of the scored image. If saving fails, the old score and counters stay.
bool KeepAsBest(double score) {
    if (!g_engine.SaveParameterFile(g_imageMatchResultPath)) return false;
    g_imageMatchBest = score;
    g_imageMatchStep = 0;
    g_imageMatchOffsetX = 0;
    g_imageMatchOffsetY = 0;
    return true;
}

// Each move starts from the previous candidate, not from the best view. A pan is a zoom by 1 about
// a point off the centre; a turn has x and y of 0 and keeps the centre.
void RenderNextCandidate() {
    const MatchMove move = MatchMoveAt(g_imageMatchStep++);
    g_imageMatchOffsetX += move.x;
    g_imageMatchOffsetY += move.y;
    g_rotate += move.rotation;
    ZoomView(CenterOf(ImageSize()) + QPoint(move.x, move.y), 1);
}

}  // namespace

void ToggleImageMatch(QWidget* mainWindow) {
    // When the search is on, the first operand is false, so it goes off without asking for files.
    g_imageMatch = !g_imageMatch && ChooseFiles(mainWindow);
    if (g_imageMatch && !g_engine.IsRunning()) Render();
}

void ImageMatchStep(QWidget* mainWindow) {
    const LoadedPicture picture = LoadPicture(g_imageMatchTargetPath);
    if (!picture.bitmap) return Fail(mainWindow, PictureRefusal(picture, "The picture to match could not be loaded"));
    const Bitmap& target = *picture.bitmap;
    const Bitmap& image = g_engine.GetBitmap();
    // ImageDifference gives 0 for unequal sizes, which would pass for a perfect match and be saved
    // as the best.
    if (target.Bounds() != image.Bounds()) {
        return Fail(mainWindow, Format("The picture to match is %d x %d, but the image is %d x %d", target.Width(),
                                       target.Height(), image.Width(), image.Height()));
    }

    const double score = ImageDifference(image, target);
    // An equal score is no improvement, so over a flat stretch the walk keeps widening instead of
    // starting again.
    const bool improved = !g_imageMatchBest || score < *g_imageMatchBest;
    if (improved && !KeepAsBest(score)) return Fail(mainWindow, "Could not save parameters");

    SetTitle(Format("Diff=%.0f, Dir=%d, t=%.0f <%d,%d>", g_imageMatchBest.value_or(score), g_imageMatchStep, score,
                    g_imageMatchOffsetX, g_imageMatchOffsetY));
    RenderNextCandidate();
}
