#include "tools/music-service/MusicServer.h"

#include <stdexcept>

#include "Platform/Foundation/Log.h"
#include "tools/music-service/DecimalNumber.h"
#include "tools/music-service/Replies.h"
#include "tools/music-service/Routes.h"

namespace LocalService {
namespace {

constexpr std::size_t WorkerThreads = 48;
// The largest request body read, form bodies included; a body announced
// longer gets 413 unread, and one without a length (chunked, or read to the
// connection's end) gets 411 unread, since it could not be capped before
// being held whole.
constexpr std::size_t MaxRequestBodyBytes = std::size_t{1} << 20;
static_assert(CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH == MaxRequestBodyBytes,
              "form bodies are read up to the same limit (third_party/cpp-httplib/CMakeLists.txt)");
constexpr std::string_view ControlPrefix = "/control/";

// The log entry of the request this worker thread is serving (0: none).
// httplib serves a request from arrival to reply on one thread.
thread_local std::uint64_t CurrentEntry = 0;

bool IsControl(const httplib::Request& request) { return request.path.starts_with(ControlPrefix); }

// Why the request's announced body is refused before a byte of it is read,
// as a status (0: it is not). Every Content-Length field must be the same
// decimal number (digits only) no larger than MaxRequestBodyBytes; the
// library's own reading would take "1e3" as 1 and wait out the read time-out
// on a body it then skips.
int AnnouncedLengthRefusal(const httplib::Request& request) {
  const std::size_t fields = request.get_header_value_count("Content-Length");
  if (fields == 0) return 0;
  const std::string first = request.get_header_value("Content-Length", 0);
  for (std::size_t i = 1; i < fields; ++i) {
    if (request.get_header_value("Content-Length", i) != first) return 400;
  }
  if (first.empty() || first.find_first_not_of("0123456789") != std::string::npos) return 400;
  const auto length = WholeNumber<std::uint64_t>(first);
  return length && *length <= MaxRequestBodyBytes ? 0 : 413;
}

bool HasBodyWithoutLength(const httplib::Request& request) {
  if (request.has_header("Transfer-Encoding")) return true;
  return (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") &&
         !request.has_header("Content-Length");
}

}  // namespace

MusicServer::MusicServer(ServiceContext& context) : context_(context) {
  server_.new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
  server_.set_keep_alive_max_count(1000);
  server_.set_keep_alive_timeout(2);
  // A reply goes out in more than one write (head, then body); with Nagle's
  // algorithm a small one would wait for the client's delayed
  // acknowledgement, some 40 ms per request.
  server_.set_tcp_nodelay(true);
  server_.set_read_timeout(10);
  server_.set_write_timeout(10);
  server_.set_payload_max_length(MaxRequestBodyBytes);
  server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    RecordArrival(request);
    if (const int refusal = AnnouncedLengthRefusal(request); refusal != 0) {
      SendErrorPage(response, refusal,
                    refusal == 413 ? "The request body is too long." : "The request's Content-Length is not a number.");
      // The body stays unread: the connection cannot carry another request.
      response.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!HasBodyWithoutLength(request)) return httplib::Server::HandlerResponse::Unhandled;
    SendErrorPage(response, 411, "A request body needs a Content-Length.");
    return httplib::Server::HandlerResponse::Handled;
  });
  server_.set_logger(
      [this](const httplib::Request& request, const httplib::Response& response) { RecordReply(request, response); });
  server_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (response.body.empty()) SendErrorPage(response, response.status, "The page you asked for is not here.");
  });
  server_.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
    std::string message = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& exception) {
      message = exception.what();
    } catch (...) {
    }
    Foundation::Log("music-service: request failed: ", message);
    SendErrorPage(response, 500, "Something went wrong on our side.");
  });

  AddSignInRoutes(server_, context_);
  AddLibraryRoutes(server_, context_);
  AddStreamRoutes(server_, context_);
  AddControlRoutes(server_, context_);
}

void MusicServer::RecordArrival(const httplib::Request& request) {
  CurrentEntry = 0;
  if (IsControl(request)) return;
  FormFields headers;
  for (const auto& [name, value] : request.headers) {
    // The server adds the peer's address as pseudo-headers; they were not sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers.emplace_back(name, value);
  }
  CurrentEntry = context_.Log.Record(request.method, request.path, request.target, headers);
}

void MusicServer::RecordReply(const httplib::Request& request, const httplib::Response& response) {
  if (CurrentEntry == 0) return;
  context_.Log.Complete(CurrentEntry, request.get_header_value("Content-Type"), request.body, response.status);
  CurrentEntry = 0;
  if (context_.Options.Verbose) {
    const std::string query = RequestLog::MaskedQueryText(QueryOf(request.target));
    Foundation::Log("music-service: ", request.method, " ", request.path, query.empty() ? "" : "?", query, " -> ",
                    response.status);
  }
}

void NameRequestAccount(ServiceContext& context, std::string_view account) {
  if (CurrentEntry != 0) context.Log.NameAccount(CurrentEntry, account);
}

int MusicServer::Bind(int port) {
  constexpr const char* Loopback = "127.0.0.1";
  if (port == 0) {
    const int bound = server_.bind_to_any_port(Loopback);
    if (bound <= 0) throw std::runtime_error("cannot listen on a free port of 127.0.0.1");
    return bound;
  }
  if (!server_.bind_to_port(Loopback, port)) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + " (is it in use?)");
  }
  return port;
}

void MusicServer::Serve() { server_.listen_after_bind(); }

void MusicServer::Stop() { server_.stop(); }

}  // namespace LocalService
