// A page view that pages endlessly through any number of logical pages with three real pages: the
// page shown and its two neighbours. When a turn carries the shown page three quarters out, the
// page left behind moves to the far side and becomes the new neighbour; showPageCall fills a real
// page whenever the logical page it shows changes. Logical indices wrap around.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

class CCyclePageView : public eng::ui::PageView {
public:
    static CCyclePageView* create();
    ~CCyclePageView() override;

    // Makes the missing real pages and sets the number of logical pages.
    void SetPageSize(long count);
    long getPageCount() const { return _pageCount; }
    // Turns toward a logical page, relative to the current index, in 0.2 s.
    void scrollToPage(long index) override;
    // Copies another page view's widget properties, cloned children and special properties.
    void CopyProp(eng::ui::Widget* model);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    eng::ui::Layout* getPrevPage() const { return _prevPage.get(); }
    eng::ui::Layout* getCurPage() const { return _curPage.get(); }
    eng::ui::Layout* getNextPage() const { return _nextPage.get(); }

    std::function<void(eng::ui::Layout*, unsigned)> showPageCall;

protected:
    CCyclePageView();

    void doLayout() override;
    bool scrollPages(float offset) override;
    void movePages(float offset);
    void handleMoveLogic(eng::Touch* touch) override;
    void handleReleaseLogic(eng::Touch* touch) override;
    void updateAllPagesSize() override;
    void updateAllPagesPosition() override;
    // Shows the wrapped logical index on the page unless it shows it already (or force is set).
    void UpdateShowLayout(long index, eng::ui::Layout* page, bool force);

    bool hasAllPages() const { return _prevPage && _nextPage && _curPage; }
    long wrapIndex(long index) const;

    eng::RefPtr<eng::ui::Layout> _prevPage;
    eng::RefPtr<eng::ui::Layout> _nextPage;
    eng::RefPtr<eng::ui::Layout> _curPage;
    long _pageCount = 0;
};
