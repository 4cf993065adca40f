#include "app/KeptSettings.h"

#include "engine/BytesPerRow.h"

#include <QSettings>

#include <optional>

namespace {

template <auto Member>
auto& View(KeptValues& v)
{
    return v.view.*Member;
}

// The kept values, each read and written by its row alone; a default is what
// the member starts with in KeptValues (ViewDefaults for the view's).
const KeptSetting kTable[] = {
    {"Window/Geometry", [](KeptValues& v) -> QByteArray& { return v.geometry; }},
    {"Window/State", [](KeptValues& v) -> QByteArray& { return v.state; }},
    {"Window/ToolBar", [](KeptValues& v) -> bool& { return v.toolBar; }},
    {"Window/StatusBar", [](KeptValues& v) -> bool& { return v.statusBar; }},
    {"Window/DataInspector", [](KeptValues& v) -> bool& { return v.inspector; }},
    {"Open/Folder", [](KeptValues& v) -> QString& { return v.openFolder; }},
    {"View/ScreenFace", &View<&ViewDefaults::m_strScreenFace>},
    {"View/ScreenSize", &View<&ViewDefaults::m_nScreenSize>, 10, 4000},
    {"View/PrinterFace", &View<&ViewDefaults::m_strPrinterFace>},
    {"View/PrinterSize", &View<&ViewDefaults::m_nPrinterSize>, 10, 4000},
    {"View/HideNulls", &View<&ViewDefaults::m_bHideNulls>},
    {"View/Utf8", &View<&ViewDefaults::m_bUtf8>},
    {"View/Dark", &View<&ViewDefaults::m_bDark>},
    {"View/BytesPerRow", &View<&ViewDefaults::m_nBytesPerRow>, 0, 32, &BytesPerRow::IsValid},
};

// What a value read back is, when it is a value of the row's kind. The INI
// format gives numbers and switches back as text.
std::optional<bool> Read(const QVariant& v, bool)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString && (v.toString() == u"true" || v.toString() == u"false"))
        return v.toString() == u"true";
    return std::nullopt;
}

std::optional<int> Read(const QVariant& v, int)
{
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    bool ok = false;
    const int n = v.typeId() == QMetaType::QString ? v.toString().toInt(&ok) : 0;
    return ok ? std::optional(n) : std::nullopt;
}

// A text with a lone surrogate (an escape of the file can make one) has no
// UTF-8 form, and so could not be written back as it was read.
std::optional<QString> Read(const QVariant& v, const QString&)
{
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty() && QStringView(v.toString()).isValidUtf16())
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> Read(const QVariant& v, const QByteArray&)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

} // namespace

std::span<const KeptSetting> CKeptSettings::Table()
{
    return kTable;
}

KeptValues CKeptSettings::Load()
{
    KeptValues values;
    if (const auto settings = m_file.ForReading()) {
        for (const KeptSetting& row : kTable) {
            const QVariant stored = settings->value(QLatin1String(row.key));
            std::visit(
                [&](auto place) {
                    auto& value = place(values);
                    const auto read = Read(stored, value);
                    if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, int>) {
                        if (read && *read >= row.least && *read <= row.most && (!row.fits || row.fits(*read)))
                            value = *read;
                    } else if (read) {
                        value = *read;
                    }
                },
                row.place);
        }
    }
    m_stored = values;
    return values;
}

void CKeptSettings::Save(const KeptValues& values)
{
    KeptValues now = values;
    bool changed = false;
    for (const KeptSetting& row : kTable)
        std::visit([&](auto place) { changed |= place(now) != place(m_stored); }, row.place);
    if (!changed)
        return;
    const auto settings = m_file.ForWriting();
    if (!settings)
        return;
    for (const KeptSetting& row : kTable)
        std::visit([&](auto place) { settings->setValue(QLatin1String(row.key), place(now)); }, row.place);
    if (m_file.Commit(*settings))
        m_stored = now;
}
