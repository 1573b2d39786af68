#pragma once

#include <QDialog>
#include <QPointer>
#include <filesystem>

// The modeless Examine zoom sequence dialog; null while it is closed. It takes the WM_RENDER_DONE that the main window
// passes on.
extern QPointer<QDialog> g_examineDialog;
// The parameter file of its sequence.
extern std::filesystem::path g_examinePath;

// Opens it on the outermost frame, or says why it can't. The parent owns it.
void ExamineSequenceDlgProc(QWidget* parent);

// The main window's dealings with the examiner. All may be called while it is closed.

// False if the user would rather keep an unsaved frame.
bool CloseExaminer();
// Before a click changes the image. False, after an error box, if the examined frame can't take the change.
bool BeginFrameChange();
// Renders the examined frame anew, at its own size. False if the view is no such frame.
bool RefreshExaminedFrame();
void StopAutoSolvingFrames();
