// The buttons that ask for a file: palettes, and pictures for the key colours or the texture.

#include "engine/fractal_engine.h"
#include "platform/picture.h"
#include "ui/colors/colors_dialog.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/message_boxes.h"

namespace {

constexpr FileFilter PALETTE_FILTER[] = {{"Palette", "*.zvp"}};
constexpr FileFilter TEXTURE_FILTER[] = {{"Jpg", "*.jpg"}};

constexpr std::string_view INVALID_FILE = "Invalid file";

}  // namespace

void ColorsDialog::SetUpFileButtons() {
    OnClick(m_form.savePalette, [this] { SavePalette(); });
    OnClick(m_form.openPalette, [this] { OpenPalette(); });
    OnClick(m_form.fromImage, [this] { TakeColorsFromImage(); });
    OnClick(m_form.browseTexture, [this] { BrowseForTexture(); });
}

void ColorsDialog::SavePalette() {
    const auto path = FileNameDialog(this, FileAccess::Save, "Save palette", PALETTE_FILTER);
    // No path means no message: the user is told only when the engine reports that it could not
    // write the file.
    if (path && !g_engine.SaveParameterFile(*path)) ShowError(this, "File could not be saved");
}

void ColorsDialog::OpenPalette() {
    const auto path = FileNameDialog(this, FileAccess::Open, "Open palette", PALETTE_FILTER);
    if (!path) return;
    if (!g_engine.OpenPaletteFile(*path)) return ShowError(this, INVALID_FILE);
    // Fill comes first and writes to the controls with m_applyEnabled off. Otherwise the first
    // changed box would run Apply and put the old values of the boxes not yet filled back into the
    // engine.
    Fill();
    Recolor();
}

void ColorsDialog::TakeColorsFromImage() {
    const auto path = FileNameDialog(this, FileAccess::Open, "Open image", IMAGE_FILTER);
    if (!path) return;
    const LoadedPicture picture = LoadPicture(*path);
    // A bitmap without pixels is refused too, for ColorsFromPicture would return an empty list and
    // ReplaceKeyColors would get no colours at all.
    if (!picture.bitmap || picture.bitmap->Empty()) return ShowError(this, PictureRefusal(picture, INVALID_FILE));
    ChangeKeyColors([&](KeyColorList& colors) { colors = ColorsFromPicture(*picture.bitmap); });
}

void ColorsDialog::BrowseForTexture() {
    const auto path =
        FileNameDialog(this, FileAccess::Open, "Select texture", TEXTURE_FILTER, GetControlText(m_form.textureFile));
    if (!path) return;
    // Loaded here just to see whether it can be read; the bitmap is dropped again at the end of
    // this statement.
    if (const LoadedPicture picture = LoadPicture(*path); !picture.bitmap) {
        return ShowError(this, PictureRefusal(picture, INVALID_FILE));
    }
    SetControlText(m_form.textureFile, path->native());
    // Runs the handler of the Apply button, which takes the texture from the controls even if the
    // file name is the same as before.
    m_form.apply->click();
}
