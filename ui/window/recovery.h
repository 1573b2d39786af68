#pragma once

#include <filesystem>

// The recovery file holds the view last rendered. Only a normal end deletes it.
extern std::filesystem::path g_recoveryPath;

// Beside the program, or in the user's state folder where that can't be written.
std::filesystem::path RecoveryPathFor(const std::filesystem::path& program);

void OfferRecovery();
void WriteRecoveryFile();
void DeleteRecoveryFile();
