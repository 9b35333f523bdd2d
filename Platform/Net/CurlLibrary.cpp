/*
 * Opens libcurl at run time and fills a table of its functions by name. Get builds that table
 * once, on the first call, loading and globally initialising the library, and keeps either the
 * table or the reason it failed. Every later call returns the same table or throws the same
 * HttpException, with no second attempt.
 */
#include "Platform/Net/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <string>
#include <type_traits>

#include "Platform/Net/HttpException.h"

namespace Net {
namespace {

// The table, or why there is none; made once by the first Get().
struct LoadedLibrary {
  CurlLibrary table;
  std::optional<std::string> error;
};

LoadedLibrary LoadAndInitialise() {
  LoadedLibrary loaded;
  std::string error;
  // Global initialisation is tried only when every function was found, GlobalInit among them.
  if (!CurlLibrary::Load(CurlLibrary::kFileName, loaded.table, error)) {
    loaded.error = std::move(error);
  } else if (const CURLcode code = loaded.table.GlobalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    loaded.error = std::string("it failed to initialise: ") + loaded.table.EasyStrerror(code);
  }
  return loaded;
}

}  // namespace

bool CurlLibrary::Load(const char* fileName, CurlLibrary& table, std::string& error) {
  // RTLD_LOCAL: its symbols stay out of the global scope; never closed.
  void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW, a library whose own symbols cannot all be resolved fails to open and lands
  // here, with dlerror's text as the reason.
  if (library == nullptr) {
    const char* cause = dlerror();
    error = cause != nullptr ? cause : "it cannot be opened";
    return false;
  }
  bool complete = true;
  auto find = [&](auto& function, const char* name) {
    // After the first miss the rest are skipped, so `error` names the first missing function.
    if (!complete) return;
    // dlsym returns void*; the cast gives it the type of the table member being filled.
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (function == nullptr) {
      complete = false;
      error = std::string("it has no function ") + name;
    }
  };
  find(table.GlobalInit, "curl_global_init");
  find(table.Free, "curl_free");
  find(table.Getdate, "curl_getdate");
  find(table.ShareInit, "curl_share_init");
  find(table.ShareSetopt, "curl_share_setopt");
  find(table.ShareCleanup, "curl_share_cleanup");
  find(table.EasyInit, "curl_easy_init");
  find(table.EasySetopt, "curl_easy_setopt");
  find(table.EasyGetinfo, "curl_easy_getinfo");
  find(table.EasyPause, "curl_easy_pause");
  find(table.EasyStrerror, "curl_easy_strerror");
  find(table.EasyCleanup, "curl_easy_cleanup");
  find(table.MultiInit, "curl_multi_init");
  find(table.MultiAddHandle, "curl_multi_add_handle");
  find(table.MultiRemoveHandle, "curl_multi_remove_handle");
  find(table.MultiPerform, "curl_multi_perform");
  find(table.MultiInfoRead, "curl_multi_info_read");
  find(table.MultiPoll, "curl_multi_poll");
  find(table.MultiWakeup, "curl_multi_wakeup");
  find(table.MultiStrerror, "curl_multi_strerror");
  find(table.MultiCleanup, "curl_multi_cleanup");
  find(table.SlistAppend, "curl_slist_append");
  find(table.SlistFreeAll, "curl_slist_free_all");
  find(table.UrlNew, "curl_url");
  find(table.UrlSet, "curl_url_set");
  find(table.UrlGet, "curl_url_get");
  find(table.UrlCleanup, "curl_url_cleanup");
  return complete;
}

const CurlLibrary& CurlLibrary::Get() {
  // A function-local static is initialised only once, even when threads race to the first call, so
  // a failed load stays failed.
  static const LoadedLibrary loaded = LoadAndInitialise();
  if (loaded.error) {
    throw HttpException(HttpErrorKind::Transfer,
                        std::string("the network library ") + kFileName + " cannot be used: " + *loaded.error);
  }
  return loaded.table;
}

}  // namespace Net
