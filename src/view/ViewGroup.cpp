#include "view/ViewGroup.h"

#include "res/Resources.h"
#include "view/FileWatch.h"
#include "view/KeloView.h"
#include "view/StreamWatch.h"

#include <QCoreApplication>
#include <QStatusTipEvent>

#include <algorithm>

CViewGroup::CViewGroup(std::unique_ptr<CKeloDoc> document) : m_document(std::move(document))
{
    if (m_document->IsStream()) {
        if (m_document->StreamDescriptor() >= 0)
            m_streamWatch = std::make_unique<CStreamWatch>(m_document->StreamDescriptor(), [this] { LookAtDisk(); });
    } else if (!m_document->PathName().empty()) {
        m_watch = std::make_unique<CFileWatch>(m_document->PathName(), [this] { LookAtDisk(); });
    }
}

CViewGroup::~CViewGroup() = default;

void CViewGroup::Attach(CKeloView* view)
{
    m_views.push_back(view);
}

void CViewGroup::Detach(CKeloView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CViewGroup::Refresh()
{
    // The views keep the old bytes until each has the new ones, and a report
    // of a failed read may let them paint meanwhile: the old bytes live on
    // until this returns.
    m_bReading = true;
    const CKeloDoc::Released old = m_document->ReloadFile();
    m_bReading = false;
    // Given up, the document still holds the bytes every view shows.
    if (m_document->GivenUp()) {
        TellGivenUp();
        return;
    }
    for (CKeloView* view : m_views) {
        view->Display().Reload(m_document->Data(), m_document->Length(), m_document->Status(), m_document->LineFeeds());
        view->ShowDiskChange(CKeloDoc::DiskChange::None);
        emit view->BytesChanged(false);
    }
    if (m_watch)
        m_watch->Renew();
    UpdateAllViews();
}

void CViewGroup::TellGivenUp() const
{
    if (m_views.empty())
        return;
    const auto& text = res::kReloadGivenUp;
    QStatusTipEvent tip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QCoreApplication::sendEvent(m_views.front(), &tip);
}

void CViewGroup::UpdateAllViews()
{
    for (CKeloView* view : m_views)
        view->InvalidateAll();
}

bool CViewGroup::AnyFollows() const
{
    return std::any_of(m_views.begin(), m_views.end(), [](const CKeloView* view) { return view->Follows(); });
}

void CViewGroup::LookAtDisk()
{
    // A step reads the bytes as they are: they may not move under it; nor
    // may a read that lets events run while it shows its progress.
    if (m_bReading ||
        std::any_of(m_views.begin(), m_views.end(), [](const CKeloView* view) { return view->InStep(); })) {
        if (m_watch)
            m_watch->LookAgainSoon();
        if (m_streamWatch)
            m_streamWatch->LookAgainSoon();
        return;
    }
    if (m_document->IsStream()) {
        TakeStream();
        return;
    }
    using Change = CKeloDoc::DiskChange;
    const Change change = m_document->LookAtDisk();
    if (change == Change::None)
        return;
    // A rotated log is renamed before the new one is made: the bar waits for it.
    if (!AnyFollows() || change == Change::Gone) {
        for (CKeloView* view : m_views)
            view->ShowDiskChange(change);
        return;
    }
    if (change == Change::Grew) {
        // The old mapping of a mapped file lives until every view has the new one.
        CKeloDoc::Released old;
        TakeGrowth([&] { old = m_document->Extend(); });
        return;
    }
    Refresh();
    if (change == Change::Replaced)
        for (CKeloView* view : m_views)
            if (view->Follows())
                view->FollowReread();
}

void CViewGroup::TakeStream()
{
    // Whatever came is taken, followed or not: the pipe must not fill up
    // and stop its writer.
    CKeloDoc::StreamRead read;
    TakeGrowth([&] { read = m_document->ReadStream(false); });
    if (m_streamWatch)
        m_streamWatch->Listen(read.ended);
}

void CViewGroup::TakeGrowth(const std::function<void()>& take)
{
    std::vector<bool> toTheEnd;
    for (const CKeloView* view : m_views)
        toTheEnd.push_back(view->Follows() && view->Display().ShowsEnd());
    take();
    for (size_t i = 0; i < m_views.size(); ++i) {
        CFileDisplay& display = m_views[i]->Display();
        const auto extend = [&](bool toTheEnd) {
            display.Extend(m_document->Data(), m_document->Length(), m_document->Status(), m_document->LineFeeds(),
                           toTheEnd);
        };
        // The new end's line may wait for the count of a mapped file: a step
        // that can be given up. The bytes are handed over before any wait.
        if (toTheEnd[i])
            m_views[i]->RunStep([&] { extend(true); });
        else
            extend(false);
        m_views[i]->ShowDiskChange(CKeloDoc::DiskChange::None);
        emit m_views[i]->BytesChanged(true);
    }
    UpdateAllViews();
}
