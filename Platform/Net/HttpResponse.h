#pragma once
// A whole reply: its head and its body, read to the end.

#include <string>

#include "Platform/Net/HttpResponseHead.h"

namespace Net {

struct HttpResponse : HttpResponseHead {
  std::string Body;
};

}  // namespace Net
