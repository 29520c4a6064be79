#include "platform/net/HttpTransfer.h"

#include <charconv>

#include "platform/net/HttpHeaderRules.h"
#include "platform/net/HttpStatus.h"
#include "platform/net/HttpUrlPolicy.h"

namespace platform {

namespace {

constexpr long kMaxRedirects = 20;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& header : headers) {
    if (HttpHeaderRules::SameName(header.first, name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

HttpTransfer::HttpTransfer(uint64_t id, HttpRequest request, CURL* easy)
    : id(id), request(std::move(request)), easy(easy) {}

HttpTransfer::~HttpTransfer() {
  curl_slist_free_all(headerList);
}

std::optional<HttpError> HttpTransfer::Prepare(const HttpClientOptions& options) {
  if (auto refusal = HttpUrlPolicy::Refusal(request.url)) {
    return HttpError{CURLE_UNSUPPORTED_PROTOCOL, *refusal};
  }
  for (const auto& [name, value] : request.headers) {
    if (auto problem = HttpHeaderRules::Problem(name, value)) {
      return HttpError{CURLE_BAD_FUNCTION_ARGUMENT, *problem};
    }
    // "Name;" is how libcurl is told to send a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    headerList = curl_slist_append(headerList, line.c_str());
  }
  // Only the headers the request names go out: libcurl would add "Accept: */*" of its own.
  if (!HasHeader(request.headers, "Accept")) {
    headerList = curl_slist_append(headerList, "Accept:");
  }
  const bool hasBody = !request.body.empty() || request.method == HttpMethod::Post ||
                       request.method == HttpMethod::Put;
  if (hasBody) {
    // The body is sent as it is: no invented form content type, no waiting for 100-continue.
    if (!HasHeader(request.headers, "Content-Type")) {
      headerList = curl_slist_append(headerList, "Content-Type:");
    }
    headerList = curl_slist_append(headerList, "Expect:");
  }

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
  if (request.timeoutSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(request.timeoutSeconds * 1000.0 + 0.5));
  }
  // A proxy from the environment (http_proxy, ALL_PROXY, ...) is used only for https to other
  // machines, and only as a tunnel, so TLS runs end to end and is verified as usual; cleartext
  // and loopback requests never go through one, also after a redirect.
  noProxyHosts = HttpUrlPolicy::NoProxyHosts();
  curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxyHosts.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
  if (!HttpUrlPolicy::MayUseProxy(request.url)) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  }
  maxAnswerBytes = options.maxAnswerBytes;
  if (maxAnswerBytes > 0) {
    // Refused at once when the answer announces its length; counted while it arrives otherwise.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes));
  }
  if (!options.caBundlePath.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, options.caBundlePath.c_str());
  }
  if (hasBody) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  // A body alone turns the request into a POST; every other method names itself.
  if (request.method != HttpMethod::Post && (request.method != HttpMethod::Get || hasBody)) {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                     std::string(HttpMethodName(request.method)).c_str());
  }
  return std::nullopt;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  const size_t bytes = size * count;
  auto* transfer = static_cast<HttpTransfer*>(self);
  return transfer->TakeHeaderLine(std::string_view(data, bytes)) ? bytes : 0;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  const size_t bytes = size * count;
  auto* transfer = static_cast<HttpTransfer*>(self);
  std::string& body = transfer->response.body;
  if (transfer->maxAnswerBytes > 0 && body.size() + bytes > transfer->maxAnswerBytes) {
    // Stops the transfer here rather than after the whole answer has arrived.
    transfer->tooLarge = true;
    body.clear();
    body.shrink_to_fit();
    return 0;
  }
  body.append(data, bytes);
  return bytes;
}

bool HttpTransfer::TakeHeaderLine(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim answer or a redirect came before this one.
    response.headers.clear();
    response.body.clear();
    response.reason.clear();
    response.status = 0;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      const auto codeEnd = rest.find(' ');
      const std::string_view code = rest.substr(0, codeEnd);
      std::from_chars(code.data(), code.data() + code.size(), response.status);
      if (codeEnd != std::string_view::npos) {
        response.reason = std::string(Trim(rest.substr(codeEnd + 1)));
      }
    }
    return true;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || line.empty() || line.front() == ' ' ||
      line.front() == '\t') {
    return true;
  }
  std::string name(Trim(line.substr(0, colon)));
  std::string value(Trim(line.substr(colon + 1)));
  if (request.followRedirects && response.status >= 300 && response.status < 400 &&
      HttpHeaderRules::SameName(name, "Location")) {
    // Checked before libcurl follows it, so a refused target is never contacted.
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    redirectRefusal = HttpUrlPolicy::RedirectRefusal(current ? current : request.url, value);
    if (redirectRefusal) {
      return false;
    }
  }
  response.headers.emplace_back(std::move(name), std::move(value));
  return true;
}

HttpResponse HttpTransfer::Finish(CURLcode result) {
  if (redirectRefusal) {
    response.error = HttpError{CURLE_UNSUPPORTED_PROTOCOL, *redirectRefusal};
  } else if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.body.clear();
    response.error =
        HttpError{CURLE_FILESIZE_EXCEEDED, "Answer refused: larger than the limit of " +
                                               std::to_string(maxAnswerBytes) + " bytes"};
  } else if (result != CURLE_OK) {
    const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    response.error = HttpError{static_cast<int>(result), detail};
  } else {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    response.status = static_cast<int>(code);
  }
  if (!response.error && response.reason.empty()) {
    // HTTP/2 and later carry no reason phrase.
    response.reason = std::string(HttpStatus::ReasonPhrase(response.status));
  }
  return std::move(response);
}

}  // namespace platform
