#pragma once

// The menu's three commands for zoom-out sequences. Only one sequence is stored or examined at a time.

void StoreZoomOutImages();
void ResumeZoomSequence();
void ExamineZoomSequence();

// While a sequence is stored or examined, the view and its iterations change only on the user's express command.
bool IsViewOfSequence();
