#include "app/SettingsFile.h"

#include "platform/EscapedText.h"
#include "platform/ReadOnlyFile.h"
#include "res/Resources.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <unistd.h>

namespace {

constexpr auto kLeftAlone = "the settings are neither read nor saved";

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CSettingsFile::CSettingsFile(QString path) : m_path(std::move(path))
{
}

QString CSettingsFile::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           Text(res::kSettingsOrganisation) + QLatin1Char('/') + Text(res::kSettingsApplication) +
           QStringLiteral(".conf");
}

// Another program may still change what is at the path between this look and
// QSettings's open; only the user can, in the user's own folder.
CSettingsFile::Kind CSettingsFile::Examine()
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return Kind::Missing;
        TellOnce(kLeftAlone, std::string(std::strerror(errno)) + ".");
        return Kind::LeftAlone;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0) {
        TellOnce(kLeftAlone, errno == ENOENT ? std::string("It is a symbolic link to nothing.")
                                             : std::string(std::strerror(errno)) + ".");
        return Kind::LeftAlone;
    }
    if (const auto refusal = CReadOnlyFile::RefuseKind(st.st_mode)) {
        TellOnce(kLeftAlone, *refusal);
        return Kind::LeftAlone;
    }
    // A file that cannot be read would be replaced by one holding only this
    // run's values.
    if (::access(path.constData(), R_OK) != 0) {
        TellOnce(kLeftAlone, std::string(std::strerror(errno)) + ".");
        return Kind::LeftAlone;
    }
    return Kind::Regular;
}

void CSettingsFile::TellOnce(const char* what, const std::string& why)
{
    if (*m_told)
        return;
    *m_told = true;
    std::cerr << "kelo: " << what << ": " << EscapedText(QFile::encodeName(m_path).toStdString());
    if (!why.empty())
        std::cerr << ": " << why;
    std::cerr << '\n';
}

// Qt reads a section of the file only once a key of its group is asked for,
// so a key kept in another section under the group's name (View%2FSize in
// [General]) is missed by a read but written back by a save. Every section is
// read first, so that a read gives what a save would keep.
std::unique_ptr<QSettings> CSettingsFile::Open()
{
    auto settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    (void)settings->allKeys();
    return settings;
}

std::unique_ptr<QSettings> CSettingsFile::ForReading()
{
    if (Examine() != Kind::Regular)
        return nullptr;
    return Open();
}

namespace {

// Whether a save writes the key back as it was read: under the spelling Qt
// asks for it by (no slash first, last or twice), with a value that has a form
// in the file (a text with a lone surrogate has no UTF-8 form).
bool WritesBack(const QString& key, const QVariant& value)
{
    if (key.startsWith(u'/') || key.endsWith(u'/') || key.contains(QLatin1String("//")))
        return false;
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList texts = value.toStringList();
        return std::all_of(texts.begin(), texts.end(), [](const QString& t) { return QStringView(t).isValidUtf16(); });
    }
    return value.typeId() != QMetaType::QString || QStringView(value.toString()).isValidUtf16();
}

// A key Qt read under a spelling of its own ("/View/Dark" from a section
// [/View]) is found by no one, yet a save writes it back under the plain
// spelling, beside the program's own key; a text with no UTF-8 form is
// written back as another text. Both would be read in a later run as values
// this one never saw: when there are any, the file is written again from the
// other keys alone.
void DropWhatCannotBeWrittenBack(QSettings& settings, bool rewrite)
{
    std::vector<std::pair<QString, QVariant>> kept;
    bool dropped = false;
    for (const QString& key : settings.allKeys()) {
        QVariant value = settings.value(key);
        if (WritesBack(key, value))
            kept.emplace_back(key, std::move(value));
        else
            dropped = true;
    }
    if (!dropped && !rewrite)
        return;
    settings.clear();
    for (const auto& [key, value] : kept)
        settings.setValue(key, value);
}

} // namespace

std::unique_ptr<QSettings> CSettingsFile::ForWriting()
{
    if (Examine() == Kind::LeftAlone)
        return nullptr;
    auto settings = Open();
    // A file with lines Qt cannot read is written again whole from the keys
    // it could read, so that a save always writes and its success can be
    // read back from the file (see Commit).
    DropWhatCannotBeWrittenBack(*settings, settings->status() == QSettings::FormatError);
    // Written to a new file that replaces the old one only once complete.
    settings->setAtomicSyncRequired(true);
    return settings;
}

bool CSettingsFile::Commit(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // A format error is one of the file as it was read: what could be read
    // of it is written back, the lines Qt could not read are dropped. Qt
    // keeps only its first error, so whether the write went through is read
    // from the file: a new one has no line Qt cannot read.
    if (settings.status() == QSettings::FormatError) {
        QSettings written(m_path, QSettings::IniFormat);
        (void)written.allKeys();
        if (written.status() == QSettings::NoError)
            return true;
    }
    TellOnce("the settings could not be saved");
    return false;
}
