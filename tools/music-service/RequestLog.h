#pragma once
// The record of the requests the service received, for tests to read through
// the control endpoint: method, path, the account the request acts as, query,
// headers and the decoded form body, in arrival order, with every secret masked (the password, the
// challenge answer, the session token, cookie values, the song-bytes token
// and the control token). The stand-in keeps the newest `capacity` requests,
// and of those only as many of the newest as fit in `maxBytes` (their texts'
// lengths), so large form bodies cannot make it hold without bound.
//
// A request is recorded when it arrives; its form body and status are filled
// in once its reply has been sent (status 0 until then).
// Thread-safe.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/music-service/FormCodec.h"

namespace LocalService {

inline constexpr std::string_view MaskedValue = "***";

struct LoggedRequest {
  std::uint64_t Seq = 0;
  std::string Method;
  std::string Path;
  std::string Account;  // the account the request acts as; "" for none
  FormFields Query;
  FormFields Headers;
  FormFields Form;
  int Status = 0;
};

class RequestLog {
 public:
  explicit RequestLog(std::size_t capacity = 20000, std::size_t maxBytes = std::size_t{64} << 20)
      : capacity_(capacity), maxBytes_(maxBytes) {}

  // Records an arriving request and returns its sequence number (from 1).
  std::uint64_t Record(std::string_view method, std::string_view path, std::string_view target,
                       const FormFields& headers);
  // Adds the decoded form body and the status of request `seq`.
  void Complete(std::uint64_t seq, std::string_view contentType, std::string_view body, int status);
  // Names the account request `seq` acts as.
  void NameAccount(std::uint64_t seq, std::string_view account);
  void Clear();

  // The requests with a sequence number above `since`, as a JSON array.
  std::string ToJson(std::uint64_t since) const;

  // Masking, exposed for the one-line console summary.
  static FormFields MaskQuery(std::string_view query);
  static std::string MaskedQueryText(std::string_view query);

 private:
  // Drops the oldest entries beyond the count and byte limits; mutex_ held.
  void Trim(const std::unique_lock<std::mutex>& held);
  // The entry of `seq`, if still kept; mutex_ held.
  LoggedRequest* Find(const std::unique_lock<std::mutex>& held, std::uint64_t seq);

  std::size_t capacity_;
  std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::deque<LoggedRequest> entries_;
  std::size_t bytes_ = 0;  // the entries' text bytes
  std::uint64_t nextSeq_ = 1;
};

}  // namespace LocalService
