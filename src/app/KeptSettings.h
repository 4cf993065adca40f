#pragma once

#include "app/SettingsFile.h"
#include "view/ViewDefaults.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <variant>

// The values Kelo keeps between runs besides its lists, as the program holds
// them. What a new one holds is the default of each.
struct KeptValues {
    ViewDefaults view;
    QByteArray geometry; // QMainWindow::saveGeometry; empty: the first size
    QByteArray state;    // QMainWindow::saveState
    bool toolBar = true;
    bool statusBar = true;
    bool inspector = false; // the data inspector's dock; where it is, the state keeps
    QString openFolder;     // empty: the dialog's own choice
};

// One kept value: its key in the settings file and where it lives in the
// values. A number outside [least, most], a value of another type or an
// empty text reads as the default.
struct KeptSetting {
    template <class T>
    using Place = T& (*)(KeptValues&);
    const char* key;
    std::variant<Place<bool>, Place<int>, Place<QString>, Place<QByteArray>> place;
    int least = 0;
    int most = 0;
    // For a number that takes only some values in its bounds.
    bool (*fits)(int) = nullptr;
};

// Reads the kept values from the settings file and writes back those that
// changed, and only then, whole or not at all (see CSettingsFile).
class CKeptSettings {
public:
    explicit CKeptSettings(CSettingsFile file = CSettingsFile()) : m_file(std::move(file)) {}

    [[nodiscard]] static std::span<const KeptSetting> Table();
    // The values the file holds, each the default where it holds none that
    // fits; all the defaults without a file.
    KeptValues Load();
    // Writes the values that differ from those loaded or last written.
    void Save(const KeptValues& values);

private:
    CSettingsFile m_file;
    KeptValues m_stored; // what the file holds, as far as this run knows
};
