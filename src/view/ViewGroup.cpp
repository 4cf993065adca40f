#include "view/ViewGroup.h"

#include "res/Resources.h"
#include "view/KeloView.h"

#include <QCoreApplication>
#include <QStatusTipEvent>

#include <algorithm>

CViewGroup::CViewGroup(std::unique_ptr<CKeloDoc> document) : m_document(std::move(document))
{
}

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
    const CKeloDoc::Released old = m_document->ReloadFile();
    // Given up, the document still holds the bytes every view shows.
    if (m_document->GivenUp()) {
        TellGivenUp();
        return;
    }
    for (CKeloView* view : m_views)
        view->Display().Reload(m_document->Data(), m_document->Length(), m_document->Status(), m_document->LineFeeds());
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
