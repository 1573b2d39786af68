#pragma once

#include <string_view>

class QWidget;

// Modal message boxes. Their texts are plain, never markup, and can be selected.

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class Answer { Yes, No, Cancel };

void ShowMessage(QWidget* parent, std::string_view text, std::string_view caption,
                 MessageIcon icon = MessageIcon::None);
void ShowError(QWidget* parent, std::string_view text, std::string_view caption = "Error");
void ShowInformation(QWidget* parent, std::string_view text, std::string_view caption = "Orvenzo");
void ShowWarning(QWidget* parent, std::string_view text, std::string_view caption);

// For a text of any length that the user may want to copy, such as a location. It starts selected.
void ShowLongText(QWidget* parent, std::string_view text, std::string_view caption);

// Closing the box answers Cancel, or No where there is none.
bool AskOkCancel(QWidget* parent, std::string_view text);
bool AskYesNo(QWidget* parent, std::string_view text, std::string_view caption = "Orvenzo",
              MessageIcon icon = MessageIcon::Question);
Answer AskYesNoCancel(QWidget* parent, std::string_view text, std::string_view caption = "Orvenzo",
                      MessageIcon icon = MessageIcon::Question);
