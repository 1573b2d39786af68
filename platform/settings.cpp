#include "platform/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QSettings SettingsFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {folder + "/zuvrak.ini", QSettings::IniFormat};
}

QString FullKey(const char* key) {
    return QString("SETTINGS/") + key;
}

}  // namespace

bool ReadSetting(const char* key, bool fallback) {
    return SettingsFile().value(FullKey(key), fallback).toInt() != 0;
}

void WriteSetting(const char* key, bool on) {
    SettingsFile().setValue(FullKey(key), on ? 1 : 0);
}

std::filesystem::path UserStateFolder() {
    std::filesystem::path folder = qgetenv("XDG_STATE_HOME").toStdString();
    if (!folder.is_absolute()) folder = QDir::home().filesystemAbsolutePath() / ".local/state";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}
