#pragma once

#include <QLockFile>
#include <filesystem>
#include <memory>

// The recovery file holds the view last rendered. Only a normal end deletes it.
extern std::filesystem::path g_recoveryPath;

// Beside the program, or in the user's state folder where that can't be written.
std::filesystem::path RecoveryPathFor(const std::filesystem::path& program);

// Sets g_recoveryPath to a file that no other running instance has: the usual one, or one numbered after it. A file
// that was left behind comes first. It stays this instance's for as long as the lock lives.
[[nodiscard]] std::unique_ptr<QLockFile> ClaimRecoveryFile(const std::filesystem::path& usual);

void OfferRecovery();
void WriteRecoveryFile();
void DeleteRecoveryFile();
