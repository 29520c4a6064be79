/*
 * Turns HTTP status codes into text from two constant tables, one with the reason phrases and one
 * with the same words run together as identifiers. Both public methods go through the same binary
 * search and differ in what an unlisted code yields: an empty view for the phrase, the digits for
 * the name. The tables must stay sorted by code and list the same codes, so a new status has to be
 * added to both at its sorted place.
 */
#include "platform/net/HttpStatus.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

using Entry = std::pair<int, std::string_view>;

// Sorted by code.
constexpr std::array kPhrases = {
    Entry{100, "Continue"},
    Entry{101, "Switching Protocols"},
    Entry{102, "Processing"},
    Entry{103, "Early Hints"},
    Entry{200, "OK"},
    Entry{201, "Created"},
    Entry{202, "Accepted"},
    Entry{203, "Non-Authoritative Information"},
    Entry{204, "No Content"},
    Entry{205, "Reset Content"},
    Entry{206, "Partial Content"},
    Entry{207, "Multi-Status"},
    Entry{208, "Already Reported"},
    Entry{226, "IM Used"},
    Entry{300, "Multiple Choices"},
    Entry{301, "Moved Permanently"},
    Entry{302, "Found"},
    Entry{303, "See Other"},
    Entry{304, "Not Modified"},
    Entry{305, "Use Proxy"},
    Entry{307, "Temporary Redirect"},
    Entry{308, "Permanent Redirect"},
    Entry{400, "Bad Request"},
    Entry{401, "Unauthorized"},
    Entry{402, "Payment Required"},
    Entry{403, "Forbidden"},
    Entry{404, "Not Found"},
    Entry{405, "Method Not Allowed"},
    Entry{406, "Not Acceptable"},
    Entry{407, "Proxy Authentication Required"},
    Entry{408, "Request Timeout"},
    Entry{409, "Conflict"},
    Entry{410, "Gone"},
    Entry{411, "Length Required"},
    Entry{412, "Precondition Failed"},
    Entry{413, "Request Entity Too Large"},
    Entry{414, "Request-URI Too Long"},
    Entry{415, "Unsupported Media Type"},
    Entry{416, "Requested Range Not Satisfiable"},
    Entry{417, "Expectation Failed"},
    Entry{421, "Misdirected Request"},
    Entry{422, "Unprocessable Entity"},
    Entry{423, "Locked"},
    Entry{424, "Failed Dependency"},
    Entry{426, "Upgrade Required"},
    Entry{428, "Precondition Required"},
    Entry{429, "Too Many Requests"},
    Entry{431, "Request Header Fields Too Large"},
    Entry{451, "Unavailable For Legal Reasons"},
    Entry{500, "Internal Server Error"},
    Entry{501, "Not Implemented"},
    Entry{502, "Bad Gateway"},
    Entry{503, "Service Unavailable"},
    Entry{504, "Gateway Timeout"},
    Entry{505, "HTTP Version Not Supported"},
    Entry{506, "Variant Also Negotiates"},
    Entry{507, "Insufficient Storage"},
    Entry{508, "Loop Detected"},
    Entry{510, "Not Extended"},
    Entry{511, "Network Authentication Required"},
};

// Sorted by code: a name for every code the phrase table knows.
constexpr std::array kNames = {
    Entry{100, "Continue"},
    Entry{101, "SwitchingProtocols"},
    Entry{102, "Processing"},
    Entry{103, "EarlyHints"},
    Entry{200, "OK"},
    Entry{201, "Created"},
    Entry{202, "Accepted"},
    Entry{203, "NonAuthoritativeInformation"},
    Entry{204, "NoContent"},
    Entry{205, "ResetContent"},
    Entry{206, "PartialContent"},
    Entry{207, "MultiStatus"},
    Entry{208, "AlreadyReported"},
    Entry{226, "IMUsed"},
    Entry{300, "MultipleChoices"},
    Entry{301, "MovedPermanently"},
    Entry{302, "Found"},
    Entry{303, "SeeOther"},
    Entry{304, "NotModified"},
    Entry{305, "UseProxy"},
    Entry{307, "TemporaryRedirect"},
    Entry{308, "PermanentRedirect"},
    Entry{400, "BadRequest"},
    Entry{401, "Unauthorized"},
    Entry{402, "PaymentRequired"},
    Entry{403, "Forbidden"},
    Entry{404, "NotFound"},
    Entry{405, "MethodNotAllowed"},
    Entry{406, "NotAcceptable"},
    Entry{407, "ProxyAuthenticationRequired"},
    Entry{408, "RequestTimeout"},
    Entry{409, "Conflict"},
    Entry{410, "Gone"},
    Entry{411, "LengthRequired"},
    Entry{412, "PreconditionFailed"},
    Entry{413, "RequestEntityTooLarge"},
    Entry{414, "RequestUriTooLong"},
    Entry{415, "UnsupportedMediaType"},
    Entry{416, "RequestedRangeNotSatisfiable"},
    Entry{417, "ExpectationFailed"},
    Entry{421, "MisdirectedRequest"},
    Entry{422, "UnprocessableEntity"},
    Entry{423, "Locked"},
    Entry{424, "FailedDependency"},
    Entry{426, "UpgradeRequired"},
    Entry{428, "PreconditionRequired"},
    Entry{429, "TooManyRequests"},
    Entry{431, "RequestHeaderFieldsTooLarge"},
    Entry{451, "UnavailableForLegalReasons"},
    Entry{500, "InternalServerError"},
    Entry{501, "NotImplemented"},
    Entry{502, "BadGateway"},
    Entry{503, "ServiceUnavailable"},
    Entry{504, "GatewayTimeout"},
    Entry{505, "HttpVersionNotSupported"},
    Entry{506, "VariantAlsoNegotiates"},
    Entry{507, "InsufficientStorage"},
    Entry{508, "LoopDetected"},
    Entry{510, "NotExtended"},
    Entry{511, "NetworkAuthenticationRequired"},
};

// Binary search shared by both tables; the array length is a template parameter, so a table can
// grow without a change here. The view returned points at a string literal, so it stays valid for
// the whole run of the program. An entry out of order could make this search miss codes that are
// present.
template <size_t N>
std::string_view Find(const std::array<Entry, N>& table, int code) {
  // Finds the first entry whose code is not less than the one asked for, which is either the match
  // or the place where it would stand.
  const auto it = std::lower_bound(table.begin(), table.end(), code,
                                   [](const Entry& entry, int c) { return entry.first < c; });
  // The end test must come before the dereference: 599 is above the last entry, 511, and gives the
  // end iterator. A gap needs the second test: 306 lands on the entry for 307, the codes differ,
  // and the result is empty. For 502 the codes agree and its text is returned.
  return it != table.end() && it->first == code ? it->second : std::string_view();
}

}  // namespace

// Any int may be passed; 0, the status when no answer arrived, lands on the entry for 100 and
// gives an empty view. HttpTransfer uses this to fill in a reason the answer did not carry.
std::string_view HttpStatus::ReasonPhrase(int code) {
  return Find(kPhrases, code);
}

std::string HttpStatus::Name(int code) {
  const std::string_view name = Find(kNames, code);
  // An empty view means the code is not listed, which works because no entry has an empty name. So
  // 404 gives "NotFound", while 418 is in neither table and gives "418". The result is an owned
  // string because the digits have no static storage to point at.
  return name.empty() ? std::to_string(code) : std::string(name);
}

}  // namespace platform
