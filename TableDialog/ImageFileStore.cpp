/*
 * Implements the cache file store on POSIX descriptors. Descriptor and PartialFile are scope
 * guards. The first closes a descriptor on every way out. The second deletes the .tmp file unless
 * CommitAs renamed it, so a throw anywhere in Download leaves no partial file. ReadImage and
 * Download both enforce kMaxBytes and hand the bytes to Decode, which fits them within maxSide.
 */
#include "TableDialog/ImageFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "TableDialog/Md5Hex.h"

namespace TableDialog {
namespace {

// An open file descriptor, closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const noexcept { return fd_; }
  // Closes now, reporting a failed close (a write that did not reach the file).
  void Close(const std::filesystem::path& file) {
    // The descriptor is marked closed before close runs, so the destructor never closes it a
    // second time, even when this throws.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw std::system_error(errno, std::generic_category(), "close " + file.string());
  }

 private:
  int fd_;
};

// Removes the partial file unless the download was committed.
class PartialFile {
 public:
  explicit PartialFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~PartialFile() {
    if (!committed_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  const std::filesystem::path& Path() const noexcept { return path_; }
  void CommitAs(const std::filesystem::path& target) {
    // If the rename throws, committed_ stays false and the destructor removes the partial file.
    std::filesystem::rename(path_, target);
    committed_ = true;
  }

 private:
  std::filesystem::path path_;
  bool committed_ = false;
};

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t length, const std::filesystem::path& file) {
  while (length > 0) {
    // write may take only part of the buffer. The loop advances past what was written and retries
    // after a signal interruption.
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write " + file.string());
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

UIKit::UIImagePtr Decode(std::span<const std::uint8_t> bytes, int maxSide) {
  auto image = CoreGraphics::CGImageSource::CreateFittedImage(bytes, maxSide);
  return image ? UIKit::UIImage::FromCGImage(std::move(image)) : nullptr;
}

}  // namespace

std::filesystem::path ImageFileStore::CacheFile(const std::filesystem::path& folder, std::string_view address) {
  return folder / Md5Hex(address);
}

UIKit::UIImagePtr ImageFileStore::ReadImage(const std::filesystem::path& file, int maxSide) {
  // O_NONBLOCK keeps the open from waiting on a FIFO or device, which fstat then rejects as not a
  // regular file.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxBytes) return nullptr;
  // One byte more than the cap, so a file that grew after fstat is refused too.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t length = 0;
  while (length < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + length, bytes.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  // A file of exactly 8388608 bytes gets an 8388609-byte buffer. If it grew, the read fills the
  // extra byte, and a length of 8388609 is refused.
  if (length > kMaxBytes) return nullptr;
  return Decode(std::span(bytes.data(), length), maxSide);
}

UIKit::UIImagePtr ImageFileStore::Download(const Net::HttpClient& client, const std::string& url,
                                           const std::filesystem::path& target,
                                           std::chrono::milliseconds noDataTimeout,
                                           std::shared_ptr<Net::AbortSignal> abort,
                                           Net::RedirectPolicy onRedirect, int maxSide) {
  Net::HttpRequest request;
  request.Url = url;
  request.NoDataTimeout = noDataTimeout;
  request.Abort = std::move(abort);
  if (onRedirect) request.OnRedirect = std::move(onRedirect);
  Net::HttpResponseStream reply = client.Open(request);
  const auto announced = reply.Head().ContentLength();
  // A Content-Length above the cap ends the transfer before any file is made.
  if (announced && *announced > static_cast<std::int64_t>(kMaxBytes)) {
    throw std::runtime_error("the image is announced as longer than the cap");
  }

  PartialFile partial(std::filesystem::path(target) += kPartialSuffix);
  Descriptor fd(::open(partial.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.Get() < 0) throw std::system_error(errno, std::generic_category(), "open " + partial.Path().string());

  std::vector<std::uint8_t> body;
  body.reserve(announced ? static_cast<std::size_t>(*announced) : 64 * 1024);
  std::byte chunk[64 * 1024];
  while (const std::size_t got = reply.Read(chunk)) {
    // Checked before the chunk is written, so neither the file nor the buffer ever holds more than
    // kMaxBytes. The throw unwinds through PartialFile, which removes the file.
    if (body.size() + got > kMaxBytes) throw std::runtime_error("the image is longer than the cap");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(chunk);
    WriteAll(fd.Get(), bytes, got, partial.Path());
    // The body is also kept in memory, so decoding needs no read back of the file.
    body.insert(body.end(), bytes, bytes + got);
  }
  // A failed close throws here, before the decode and the rename, so a file whose data may not
  // have reached the disk is never committed.
  fd.Close(partial.Path());

  UIKit::UIImagePtr image = Decode(body, maxSide);
  if (!image) throw std::runtime_error("the reply is no picture that can be shown (not an image, or far too large)");
  // Renamed only after a successful decode, so a reader of the cache name finds either nothing or
  // a whole picture.
  partial.CommitAs(target);
  return image;
}

}  // namespace TableDialog
