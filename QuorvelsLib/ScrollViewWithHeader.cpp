/*
 * Builds the three-pane scroller at construction and keeps its parts in step afterwards. Every
 * constructor ends in Setup, which lays out the header row, the optional header column and the
 * content scroll view, then connects one MyScrollViewDelegate per scroll view to a private
 * handler. Content moves run ContentDidScroll, which pushes the content's offsets to the headers.
 * Header drags run HeaderDidScroll, which pulls the content along while headerScrolling_ is set,
 * so the content's own scroll callback does not echo back. Zoom start and end, and SetZoomScale,
 * run FollowZoomWithHeaders, which rescales and re-frames the headers and moves the content past
 * them.
 */
#include "QuorvelsLib/ScrollViewWithHeader.h"

namespace QuorvelsLib {

using UIKit::CGFloat;
using UIKit::CGPoint;
using UIKit::CGRect;
using UIKit::UIScrollView;
using UIKit::UIView;

// Forwards to the callback that Setup installed. The header delegates only get a scroll callback,
// so their zoom callbacks stay empty and do nothing.
void ScrollViewWithHeader::MyScrollViewDelegate::DidScroll(UIScrollView&) {
  if (didScroll_) didScroll_();
}

void ScrollViewWithHeader::MyScrollViewDelegate::WillBeginZooming(UIScrollView&, UIView*) {
  if (willBeginZooming_) willBeginZooming_();
}

void ScrollViewWithHeader::MyScrollViewDelegate::DidEndZooming(UIScrollView&, UIView*, CGFloat) {
  if (didEndZooming_) didEndZooming_();
}

// This is the view the scroll view scales: whatever Setup passed to SetZoomView. For the column
// delegate it is null when there is no column.
std::shared_ptr<UIView> ScrollViewWithHeader::MyScrollViewDelegate::ViewForZooming(UIScrollView&) {
  return zoomView_;
}

// Passes a null column and turns zooming off, so the content scroll keeps its default zoom range
// and the headers copy that range.
ScrollViewWithHeader::ScrollViewWithHeader(UIKit::ViewKey key, const CGRect& frame) : UIView(key, frame) {
  Setup(UIKit::MakeView<UIView>(), UIKit::MakeView<UIView>(), nullptr, false);
}

ScrollViewWithHeader::ScrollViewWithHeader(UIKit::ViewKey key, const CGRect& frame, std::shared_ptr<UIView> contentView,
                                           std::shared_ptr<UIView> headerRowView, bool zoom)
    : UIView(key, frame) {
  Setup(std::move(contentView), std::move(headerRowView), nullptr, zoom);
}

ScrollViewWithHeader::ScrollViewWithHeader(UIKit::ViewKey key, const CGRect& frame, std::shared_ptr<UIView> contentView,
                                           std::shared_ptr<UIView> headerRowView,
                                           std::shared_ptr<UIView> headerColumnView, bool zoom)
    : UIView(key, frame) {
  Setup(std::move(contentView), std::move(headerRowView), std::move(headerColumnView), zoom);
}

// Reads Bounds() and the frames of the content and header row views. Only the column view may be
// null; the other two are dereferenced below.
void ScrollViewWithHeader::Setup(std::shared_ptr<UIView> contentView, std::shared_ptr<UIView> headerRowView,
                                 std::shared_ptr<UIView> headerColumnView, bool zoom) {
  contentView_ = std::move(contentView);
  headerRowView_ = std::move(headerRowView);
  headerColumnView_ = std::move(headerColumnView);
  // The column delegate is made even without a column, so the callback wiring at the end can set
  // it without a check.
  contentDelegate_ = std::make_shared<MyScrollViewDelegate>();
  contentDelegate_->SetZoomView(contentView_);
  headerRowDelegate_ = std::make_shared<MyScrollViewDelegate>();
  headerRowDelegate_->SetZoomView(headerRowView_);
  headerColumnDelegate_ = std::make_shared<MyScrollViewDelegate>();
  headerColumnDelegate_->SetZoomView(headerColumnView_);

  const CGRect bounds = Bounds();
  const CGFloat rowHeight = headerRowView_->Frame().Height();
  const CGFloat columnWidth = headerColumnView_ ? headerColumnView_->Frame().Width() : 0;
  // Example: with bounds 320 x 480, a row 30 high and a column 60 wide, the row frame is (60, 0,
  // 260, 30) and the column frame is (0, 30, 60, 450). Both are stored unscaled so that
  // FollowZoomWithHeaders can scale them.
  headerRowFrame_ = {columnWidth, 0, bounds.Width() - columnWidth, rowHeight};
  headerColumnFrame_ = {0, rowHeight, columnWidth, bounds.Height() - rowHeight};

  // The content takes the remaining area, in the example (60, 30, 260, 450).
  contentScroll_ = UIKit::MakeView<UIScrollView>(
      CGRect{columnWidth, rowHeight, bounds.Width() - columnWidth, bounds.Height() - rowHeight});
  contentScroll_->SetContentSize(contentView_->Frame().Size);
  // Without zoom, the minimum and maximum stay as the scroll view set them, and the header scrolls
  // copy those values.
  if (zoom) {
    contentScroll_->SetMinimumZoomScale(kMinimumZoomScale);
    contentScroll_->SetMaximumZoomScale(kMaximumZoomScale);
  }
  contentScroll_->SetDelegate(contentDelegate_);
  contentScroll_->AddSubview(contentView_);

  // The headers zoom only by following the content, so they share its range
  // (the scroll views would otherwise clamp them to 1).
  const auto makeHeaderScroll = [&](const CGRect& frame, const std::shared_ptr<UIView>& view,
                                    const std::shared_ptr<MyScrollViewDelegate>& delegate) {
    auto scroll = UIKit::MakeView<UIScrollView>(frame);
    scroll->SetContentSize(view->Frame().Size);
    scroll->SetMinimumZoomScale(contentScroll_->MinimumZoomScale());
    scroll->SetMaximumZoomScale(contentScroll_->MaximumZoomScale());
    scroll->AddSubview(view);
    scroll->SetDelegate(delegate);
    return scroll;
  };
  headerRowScroll_ = makeHeaderScroll(headerRowFrame_, headerRowView_, headerRowDelegate_);
  // Without a column, headerColumnScroll_ stays null, and every later step checks it before use.
  if (headerColumnView_) headerColumnScroll_ = makeHeaderScroll(headerColumnFrame_, headerColumnView_, headerColumnDelegate_);

  AddSubview(contentScroll_);
  AddSubview(headerRowScroll_);
  if (headerColumnScroll_) AddSubview(headerColumnScroll_);

  // The callbacks run on the main thread while this view lives: it owns the
  // scroll views and the delegates, which hold it only as a plain pointer.
  contentDelegate_->SetDidScroll([this] { ContentDidScroll(); });
  contentDelegate_->SetWillBeginZooming([this] { FollowZoomWithHeaders(); });
  contentDelegate_->SetDidEndZooming([this] { ContentDidEndZooming(); });
  headerRowDelegate_->SetDidScroll([this] { HeaderDidScroll(*headerRowScroll_); });
  // This is wired even without a column. It cannot fire then, because no scroll view holds that
  // delegate.
  headerColumnDelegate_->SetDidScroll([this] { HeaderDidScroll(*headerColumnScroll_); });
}

// The headers follow the scale read back from the content scroll, not the requested one. With zoom
// on, a request of 2.0 leaves both at 1.3.
void ScrollViewWithHeader::SetZoomScale(CGFloat scale, bool animated) {
  contentScroll_->SetZoomScale(scale, animated);
  FollowZoomWithHeaders();
}

void ScrollViewWithHeader::ContentDidScroll() {
  // Skipped during a zoom, which FollowZoomWithHeaders settles at its end. Also skipped while
  // headerScrolling_ is set, because then the content moved only to follow a header. This keeps
  // offsets from bouncing between the views, and it limits Scrolled to moves the content made
  // itself.
  if (contentScroll_->Zooming() || headerScrolling_) return;
  FollowContentWithHeaders();
  if (scrolled_) scrolled_();
}

void ScrollViewWithHeader::HeaderDidScroll(const UIScrollView& header) {
  // A header moved by the content (or by a zoom) is only following.
  if (!header.Dragging() && !header.Decelerating()) return;
  // If ContentDidScroll runs from within SetContentOffset, it sees the flag and returns, so the
  // header is not set back.
  headerScrolling_ = true;
  FollowHeadersWithContent();
  headerScrolling_ = false;
}

void ScrollViewWithHeader::ContentDidEndZooming() {
  FollowZoomWithHeaders();
  // Records where the content sits once the zoom has settled; LastOffset returns this value.
  lastOffset_ = contentScroll_->ContentOffset();
  if (zoomEnded_) zoomEnded_();
}

void ScrollViewWithHeader::FollowContentWithHeaders() {
  // Each header takes only its own axis. The row takes the content's X and keeps its own Y; the
  // column takes the content's Y and keeps its own X. An offset that is already equal is not set
  // again.
  const CGPoint content = contentScroll_->ContentOffset();
  const CGPoint row = headerRowScroll_->ContentOffset();
  if (row.X != content.X) headerRowScroll_->SetContentOffset({content.X, row.Y});
  if (!headerColumnScroll_) return;
  const CGPoint column = headerColumnScroll_->ContentOffset();
  if (column.Y != content.Y) headerColumnScroll_->SetContentOffset({column.X, content.Y});
}

void ScrollViewWithHeader::FollowHeadersWithContent() {
  // Without a column, the content keeps its own Y and only the row's X is taken. Example: a row at
  // X 120 and content at (80, 40) give (120, 40).
  const CGPoint wanted{headerRowScroll_->ContentOffset().X,
                       headerColumnScroll_ ? headerColumnScroll_->ContentOffset().Y : contentScroll_->ContentOffset().Y};
  const CGPoint content = contentScroll_->ContentOffset();
  if (content.X == wanted.X && content.Y == wanted.Y) return;
  contentScroll_->SetContentOffset(wanted);
}

void ScrollViewWithHeader::FollowZoomWithHeaders() {
  const CGFloat scale = contentScroll_->ZoomScale();
  // The row's scale stands for both headers: when it already equals the content's scale, the
  // layout is left as it is.
  if (scale == headerRowScroll_->ZoomScale()) return;
  const CGRect bounds = Bounds();
  // Header sizes come from the unzoomed frames times the scale. At 0.5, a row 30 high and a column
  // 60 wide become 15 and 30, so the row scroll becomes (30, 0, W - 30, 15) and the content (30,
  // 15, W - 30, H - 15).
  const CGFloat rowHeight = headerRowFrame_.Height() * scale;
  const CGFloat columnWidth = headerColumnFrame_.Width() * scale;
  headerRowScroll_->SetFrame({columnWidth, 0, bounds.Width() - columnWidth, rowHeight});
  headerRowScroll_->SetZoomScale(scale, false);
  if (headerColumnScroll_) {
    headerColumnScroll_->SetFrame({0, rowHeight, columnWidth, bounds.Height() - rowHeight});
    headerColumnScroll_->SetZoomScale(scale, false);
  }
  // The content is re-framed last so that it starts where the scaled headers end.
  contentScroll_->SetFrame({columnWidth, rowHeight, bounds.Width() - columnWidth, bounds.Height() - rowHeight});
  // The zoomed headers start at the content's place again.
  FollowContentWithHeaders();
}

}  // namespace QuorvelsLib
