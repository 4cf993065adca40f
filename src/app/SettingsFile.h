#pragma once

#include <QString>

#include <memory>
#include <string>

class QSettings;

// The file Kelo keeps its settings in. It is read only while it is a regular
// file, and written only while it is one or does not exist yet: a FIFO there
// would block the start for ever, and a save through a link to a device
// would put a file in the device's place. Whatever else is at the path (a
// link to one of those, a link to nothing, a folder, a file it may not
// read) is left alone, and the user is told so once on standard error.
class CSettingsFile {
public:
    // Where QSettings("Quorvane", "Kelo") keeps the settings.
    explicit CSettingsFile(QString path = DefaultPath());
    [[nodiscard]] static QString DefaultPath();
    [[nodiscard]] const QString& Path() const { return m_path; }

    // The settings to read; null when there is no file or it is left alone.
    [[nodiscard]] std::unique_ptr<QSettings> ForReading();
    // The settings to change, complete with what the file holds; null when
    // the file is left alone.
    [[nodiscard]] std::unique_ptr<QSettings> ForWriting();
    // Writes the changes out, whole or not at all; false (said once) when
    // they could not be.
    bool Commit(QSettings& settings);

private:
    enum class Kind { Missing, Regular, LeftAlone };
    // What is at the path now, through a link; says why when it is left alone.
    Kind Examine();
    [[nodiscard]] std::unique_ptr<QSettings> Open();
    void TellOnce(const char* what, const std::string& why = {});

    QString m_path;
    // Shared by the copies: the lists kept in one file tell the user once.
    std::shared_ptr<bool> m_told = std::make_shared<bool>(false);
};
