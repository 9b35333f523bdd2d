#pragma once
// Internal to Platform/Net: libcurl, opened on first use.
//
// The program is not linked to libcurl: the library and its two dozen
// dependencies (TLS, Kerberos, LDAP, ...) would be mapped, relocated and
// initialised before main, on the start's critical path, although the first
// screen needs no network. The first request, cookie store or URL parse opens
// the system's libcurl (kFileName) instead, initialises it once and looks up
// the functions below; every caller in Platform/Net calls libcurl through
// this table. <curl/curl.h> still gives the types and constants.
//
// Thread-safe: the first Get() loads (other callers wait for it); the table
// is immutable afterwards and lives until the process ends (the library is
// never closed, so no handle can outlive it). A library that cannot be opened,
// lacks a function or fails to initialise makes every Get() throw the same
// HttpException of kind Transfer, naming the library and the cause; loading
// is not retried.

#include <curl/curl.h>

#include <string>

namespace Net {

struct CurlLibrary {
  // The run-time name of libcurl's ABI (the one the development files link).
  static constexpr const char* kFileName = "libcurl.so.4";

  // The loaded, initialised library. Throws HttpException (Transfer).
  static const CurlLibrary& Get();

  decltype(&::curl_global_init) GlobalInit = nullptr;
  decltype(&::curl_free) Free = nullptr;
  decltype(&::curl_getdate) Getdate = nullptr;

  decltype(&::curl_share_init) ShareInit = nullptr;
  decltype(&::curl_share_setopt) ShareSetopt = nullptr;
  decltype(&::curl_share_cleanup) ShareCleanup = nullptr;

  decltype(&::curl_easy_init) EasyInit = nullptr;
  decltype(&::curl_easy_setopt) EasySetopt = nullptr;
  decltype(&::curl_easy_getinfo) EasyGetinfo = nullptr;
  decltype(&::curl_easy_pause) EasyPause = nullptr;
  decltype(&::curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&::curl_easy_cleanup) EasyCleanup = nullptr;

  decltype(&::curl_multi_init) MultiInit = nullptr;
  decltype(&::curl_multi_add_handle) MultiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) MultiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) MultiPerform = nullptr;
  decltype(&::curl_multi_info_read) MultiInfoRead = nullptr;
  decltype(&::curl_multi_poll) MultiPoll = nullptr;
  decltype(&::curl_multi_wakeup) MultiWakeup = nullptr;
  decltype(&::curl_multi_strerror) MultiStrerror = nullptr;
  decltype(&::curl_multi_cleanup) MultiCleanup = nullptr;

  decltype(&::curl_slist_append) SlistAppend = nullptr;
  decltype(&::curl_slist_free_all) SlistFreeAll = nullptr;

  decltype(&::curl_url) UrlNew = nullptr;
  decltype(&::curl_url_set) UrlSet = nullptr;
  decltype(&::curl_url_get) UrlGet = nullptr;
  decltype(&::curl_url_cleanup) UrlCleanup = nullptr;

  // Opens `fileName` and fills a table; on failure returns false with the
  // cause in `error`. Get() uses it once with kFileName; the library stays
  // open either way.
  static bool Load(const char* fileName, CurlLibrary& table, std::string& error);
};

}  // namespace Net
