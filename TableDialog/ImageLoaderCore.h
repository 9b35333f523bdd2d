#pragma once
// The work behind every image loader: an image by address from a memory
// cache, else from its cache file, else fetched in the background and handed
// to the waiting listeners on the main thread.
//
// A request answers at once with the image, or with nullptr and later calls
// the listener (on the main thread, through the Notify function) so that it
// asks again and now gets the image. Downloads run on the shared thread pool,
// at most kMaxDownloads at a time; further addresses wait and are taken
// newest first (the rows scrolled to last get their images first). Every
// listener that asks while an address is pending is told once, when it
// arrives; listeners are held weakly, so one destroyed meanwhile is skipped.
// Each finished download posts a call; however many finish before the main
// thread runs, the first call tells all their listeners (putting each image
// into the memory cache just before) and the others find nothing to do. So
// no image waits on an earlier call that was dropped unrun. A failed
// download (network, over the size cap, not an image) is logged without the
// address's query, caches nothing and forgets its listeners; the next request
// fetches again, unless the options remember failures (then it answers
// nullptr at once for the loader's life). A listener that throws is logged
// and the rest are still told.
//
// Threads: RequestImage and PurgeCache are called on the main thread. The
// state lives in a shared block that the workers and the posted notification
// keep alive, so the loader may be destroyed while downloads run. Locks: one
// for the memory cache, one for the pending tables; never nested, and no
// listener is called while either is held (a listener asks again at once).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIImage.h"
#include "TableDialog/ImageLoaderOptions.h"

namespace TableDialog {

class ImageLoaderCore {
 public:
  static constexpr std::size_t kMaxDownloads = 6;
  // Tells one live listener that the image for `address` is ready.
  using Notify = std::function<void(const std::shared_ptr<void>& listener, const std::string& address)>;

  ImageLoaderCore(ImageLoaderOptions options, Notify notify);
  ~ImageLoaderCore();
  ImageLoaderCore(const ImageLoaderCore&) = delete;
  ImageLoaderCore& operator=(const ImageLoaderCore&) = delete;

  // The image for `address`, or nullptr (see above). An address that has to
  // be fetched needs a live listener: std::invalid_argument otherwise.
  UIKit::UIImagePtr RequestImage(const std::string& address, const std::weak_ptr<void>& listener);
  // Empties the memory cache and forgets the failures remembered (cache
  // files stay).
  void PurgeCache();
  // Any thread. Ends this loader's downloads for good: a running one fails
  // within 100 ms in whatever phase it is, later ones fail before they send
  // anything; each stores nothing and tells no listener, as any failed
  // download. For the program's stop, before the thread pool is joined.
  void AbortDownloads();
  // Download workers scheduled or running now.
  std::size_t RunningDownloads() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace TableDialog
