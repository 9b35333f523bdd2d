/*
 * Implements the loader behind ImageLoader as a shared State, which worker tasks keep alive
 * through shared_from_this. RequestImage tries the memory cache, the failed set, the pending map
 * and the disk file, and only then queues a download. At most kMaxDownloads workers run, and each
 * drains the waiting stack after its own job. Workers put results in ready and post
 * NotifyListeners to the main run loop, which moves them into the cache and tells the listeners.
 * No path holds cacheMutex and queueMutex at once.
 */
#include "TableDialog/ImageLoaderCore.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/Net/UrlRedaction.h"
#include "TableDialog/ImageFileStore.h"
#include "TableDialog/SizedLruCache.h"

namespace TableDialog {
namespace {

using Listeners = std::vector<std::weak_ptr<void>>;

// An address to download, what is fetched for it and its cache file.
struct Job {
  std::string address;
  std::string url;
  std::filesystem::path target;
};

// An image's size in the cache is its pixel count times 4 bytes: a 100 x 50 picture counts 20000.
std::size_t DecodedBytes(const UIKit::UIImagePtr& image) {
  const auto& bitmap = image->CGImage();
  return static_cast<std::size_t>(bitmap->Width()) * static_cast<std::size_t>(bitmap->Height()) * 4;
}

// Compares by control block, so two weak pointers to one listener match even after it has expired.
bool SameListener(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

struct ImageLoaderCore::State : std::enable_shared_from_this<State> {
  State(ImageLoaderOptions options, Notify notify)
      : options(std::move(options)),
        notify(std::move(notify)),
        cache(this->options.EntryLimit, this->options.SizeLimit, DecodedBytes) {}

  void Schedule(const Job& job);
  void Work(Job job);
  UIKit::UIImagePtr Fetch(const Job& job);
  void NotifyListeners();
  // Remembers a failed address when the options ask for it. Under queueMutex.
  void NoteFailure(const std::string& address);

  const ImageLoaderOptions options;
  const Notify notify;
  const Net::HttpClient client;
  const std::shared_ptr<Net::AbortSignal> abort = std::make_shared<Net::AbortSignal>();

  std::mutex cacheMutex;
  SizedLruCache<std::string, UIKit::UIImagePtr> cache;  // guarded by cacheMutex

  mutable std::mutex queueMutex;
  std::unordered_map<std::string, Listeners> pending;        // guarded by queueMutex
  std::vector<std::pair<std::string, UIKit::UIImagePtr>> ready;  // guarded by queueMutex
  std::vector<Job> waiting;                                  // a stack; guarded by queueMutex
  std::unordered_set<std::string> failed;                    // guarded by queueMutex
  std::size_t downloaders = 0;                               // guarded by queueMutex
};

ImageLoaderCore::ImageLoaderCore(ImageLoaderOptions options, Notify notify) {
  if (!options.Folder || !options.FetchAddress || !notify) {
    throw std::invalid_argument("ImageLoaderCore: a folder, an address rule and a notify function are required");
  }
  state_ = std::make_shared<State>(std::move(options), std::move(notify));
}

ImageLoaderCore::~ImageLoaderCore() = default;

UIKit::UIImagePtr ImageLoaderCore::RequestImage(const std::string& address, const std::weak_ptr<void>& listener) {
  State& state = *state_;
  {
    std::lock_guard lock(state.cacheMutex);
    if (auto image = state.cache.Get(address)) return image;
  }
  {
    std::lock_guard lock(state.queueMutex);
    // A remembered failure answers null at once, with no disk read or new download, until
    // PurgeCache.
    if (state.failed.contains(address)) return nullptr;
    if (auto found = state.pending.find(address); found != state.pending.end()) {
      Listeners& listeners = found->second;
      // The address is already being fetched. The listener is added unless it has expired or is
      // already listed, and it is told later.
      if (!listener.expired() && std::none_of(listeners.begin(), listeners.end(), [&](const auto& known) {
            return SameListener(known, listener);
          })) {
        listeners.push_back(listener);
      }
      return nullptr;
    }
  }

  // A cache file exists only for an address that was fetched, so it is read
  // before the address rule is asked.
  std::optional<std::filesystem::path> localFile;
  if (state.options.LocalFile) localFile = state.options.LocalFile(address);
  const std::filesystem::path file = localFile ? *localFile : ImageFileStore::CacheFile(state.options.Folder(), address);
  if (auto image = ImageFileStore::ReadImage(file, state.options.MaxPixelSide)) {
    std::lock_guard lock(state.cacheMutex);
    state.cache.Set(address, image);
    return image;
  }
  // A caller's own file that holds no picture is never downloaded. It is logged and remembered
  // only with RememberFailures.
  if (localFile) {
    if (state.options.RememberFailures) {
      Foundation::Log(state.options.LogName, ": no picture in the file of ", Net::RedactUrl(address));
      std::lock_guard lock(state.queueMutex);
      state.NoteFailure(address);
    }
    return nullptr;
  }
  std::optional<std::string> url = state.options.FetchAddress(address);
  // The address rule refused the address. It is always logged, and remembered only when
  // RememberFailures is on.
  if (!url) {
    Foundation::Log(state.options.LogName, ": not an address to fetch: ", Net::RedactUrl(address));
    std::lock_guard lock(state.queueMutex);
    state.NoteFailure(address);
    return nullptr;
  }

  // A request that reaches this point without a live listener throws before anything is queued.
  if (listener.expired()) throw std::invalid_argument("ImageLoaderCore: a request that has to wait needs a listener");
  Job job{address, std::move(*url), file};
  bool start = false;
  {
    std::lock_guard lock(state.queueMutex);
    state.pending[address].push_back(listener);
    if (state.downloaders < kMaxDownloads) {
      ++state.downloaders;  // counted now, so a burst of requests starts no more than the limit
      start = true;
    } else {
      // With kMaxDownloads already running, the job goes on the waiting stack, and a finishing
      // worker takes the newest first.
      state.waiting.push_back(std::move(job));
    }
  }
  if (start) state.Schedule(job);
  return nullptr;
}

void ImageLoaderCore::PurgeCache() {
  {
    std::lock_guard lock(state_->cacheMutex);
    state_->cache.Purge();
  }
  std::lock_guard lock(state_->queueMutex);
  // Forgetting failures lets those addresses be tried again on their next request.
  state_->failed.clear();
}

void ImageLoaderCore::AbortDownloads() { state_->abort->Abort(); }

std::size_t ImageLoaderCore::RunningDownloads() const {
  std::lock_guard lock(state_->queueMutex);
  return state_->downloaders;
}

void ImageLoaderCore::State::Schedule(const Job& job) {
  auto self = shared_from_this();
  // The task holds self, so State outlives the loader until the task ends.
  if (Foundation::ThreadPool::Shared().QueueWorkItem([self, job] { self->Work(job); })) return;
  // The pool has shut down (the program is ending): nothing will fetch it.
  std::lock_guard lock(queueMutex);
  // Undoes the count taken in RequestImage and drops the address's listeners, so a later request
  // can queue it again.
  --downloaders;
  pending.erase(job.address);
}

void ImageLoaderCore::State::NoteFailure(const std::string& address) {
  if (options.RememberFailures) failed.insert(address);
}

// One worker: fetches its address, then whatever waits, newest first.
void ImageLoaderCore::State::Work(Job job) {
  std::optional<Job> next = std::move(job);
  while (next) {
    const Job current = std::move(*next);
    next.reset();
    UIKit::UIImagePtr image = Fetch(current);
    // Every arrival posts: the first call to run tells all that are ready,
    // later ones find nothing. Posting only for the first would strand every
    // later image behind a call that never ran (tests reset the main queue
    // while a loader lives on).
    const bool post = image != nullptr;
    {
      std::lock_guard lock(queueMutex);
      if (image) {
        ready.emplace_back(current.address, std::move(image));
      } else {
        // A failed address loses its listeners, who are not told, and is remembered if the options
        // ask for it.
        pending.erase(current.address);
        NoteFailure(current.address);
      }
      // The worker keeps its slot for the newest waiting job. downloaders drops only when the
      // stack is empty, so the count matches the running workers.
      if (!waiting.empty()) {
        next = std::move(waiting.back());
        waiting.pop_back();
      } else {
        --downloaders;
      }
    }
    if (post) Foundation::NSRunLoop::Main().InvokeAsync([self = shared_from_this()] { self->NotifyListeners(); });
  }
}

UIKit::UIImagePtr ImageLoaderCore::State::Fetch(const Job& job) {
  const std::string& address = job.address;
  UIKit::UIImagePtr image;
  try {
    const auto download = [&] {
      Foundation::MakeFolder(job.target.parent_path());
      image = ImageFileStore::Download(client, job.url, job.target, options.NoDataTimeout, abort, options.OnRedirect,
                                       options.MaxPixelSide);
    };
    // When set, AroundDownload is handed the whole download step and decides how to run it.
    if (options.AroundDownload) {
      options.AroundDownload(download);
    } else {
      download();
    }
  } catch (const std::exception& error) {
    Foundation::Log(options.LogName, ": download of ", Net::RedactUrl(address), " failed: ", error.what());
    return nullptr;
  }
  return image;
}

// Main thread.
void ImageLoaderCore::State::NotifyListeners() {
  std::vector<std::pair<std::string, UIKit::UIImagePtr>> arrived;
  std::vector<std::pair<std::string, Listeners>> told;
  {
    std::lock_guard lock(queueMutex);
    // Takes every ready image at once, so a later posted call finds ready empty and tells no one.
    arrived.swap(ready);
    for (const auto& [address, image] : arrived) {
      auto found = pending.find(address);
      if (found == pending.end()) continue;
      told.emplace_back(address, std::move(found->second));
      pending.erase(found);
    }
  }
  {
    std::lock_guard lock(cacheMutex);
    // Images are cached before any listener is told, so a listener that asks again at once gets
    // the image from the cache.
    for (const auto& [address, image] : arrived) cache.Set(address, image);
  }
  // Listeners run with no lock held, so one may call RequestImage again without deadlock. A
  // listener that throws is logged, and the rest are still told.
  for (const auto& [address, listeners] : told) {
    for (const auto& weak : listeners) {
      const std::shared_ptr<void> listener = weak.lock();
      if (!listener) continue;
      try {
        notify(listener, address);
      } catch (const std::exception& error) {
        Foundation::Log(options.LogName, ": a listener failed: ", error.what());
      } catch (...) {
        Foundation::Log(options.LogName, ": a listener failed");
      }
    }
  }
}

}  // namespace TableDialog
