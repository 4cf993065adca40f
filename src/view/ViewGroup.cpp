#include "view/ViewGroup.h"

#include "view/KeloView.h"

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
    for (CKeloView* view : m_views)
        view->Display().Reload(m_document->Data(), m_document->Length(), m_document->Status(), m_document->LineFeeds());
    UpdateAllViews();
}

void CViewGroup::UpdateAllViews()
{
    for (CKeloView* view : m_views)
        view->InvalidateAll();
}
