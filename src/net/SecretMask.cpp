#include "net/SecretMask.h"

#include <array>
#include <cctype>
#include <vector>

#include "platform/log/Logger.h"
#include "platform/log/SecretRedactor.h"
#include "platform/text/Hex.h"

namespace app {

using platform::Hex;

namespace {

// Folded: lower case, no underscores ("accessToken", "ACCESS_TOKEN" and "access_token" alike).
constexpr std::array<std::string_view, 5> kSecretMembers = {"accesstoken", "refreshtoken", "token",
                                                            "rtctoken", "verificationcode"};
constexpr size_t kLongestSecretMember = 16;
constexpr std::string_view kMasked = "***";
constexpr std::string_view kBearer = "bearer ";

bool IsJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One pass over the text, copying it to `out` with the credential values replaced.
class Masker {
 public:
  explicit Masker(std::string_view in) : text(in) { out.reserve(text.size()); }

  std::string Run() {
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {
        String();
      } else if ((c == 'B' || c == 'b') && Bearer()) {
        continue;
      } else {
        out.push_back(c);
        ++at;
      }
    }
    return std::move(out);
  }

  // The values masked where their members stood, to be found wherever else they appear.
  const std::vector<std::string>& Values() const { return values; }

 private:
  // Past the closing quote of the string that opens at `from` (or the end of the text), and its
  // decoded content, folded as member names are compared, while it is short enough to be one.
  size_t StringEnd(size_t from, std::string* decoded) const {
    size_t i = from + 1;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        return i + 1;
      }
      if (c == '\\' && i + 1 < text.size()) {
        const char e = text[i + 1];
        if (e == 'u' && i + 5 < text.size()) {
          int code = 0;
          for (size_t k = i + 2; k < i + 6; ++k) {
            const int digit = Hex::DigitValue(text[k]);
            code = digit < 0 || code < 0 ? -1 : code * 16 + digit;
          }
          Collect(decoded, code >= 0 && code < 0x80 ? static_cast<char>(code) : '\x7f');
          i += 6;
          continue;
        }
        Collect(decoded, e);
        i += 2;
        continue;
      }
      Collect(decoded, c);
      ++i;
    }
    return text.size();
  }

  static void Collect(std::string*& decoded, char c) {
    if (decoded == nullptr || c == '_') {
      return;
    }
    decoded->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (decoded->size() > kLongestSecretMember) {
      decoded->push_back('\x7f');  // too long to name a credential: no longer collected
      decoded = nullptr;
    }
  }

  void String() {
    std::string name;
    const size_t end = StringEnd(at, &name);
    out.append(text.substr(at, end - at));
    at = end;
    if (!IsFoldedSecret(name)) {
      return;
    }
    size_t i = at;
    while (i < text.size() && IsJsonSpace(text[i])) {
      ++i;
    }
    if (i >= text.size() || text[i] != ':') {
      return;  // a string value that happens to read like a member name
    }
    ++i;
    while (i < text.size() && IsJsonSpace(text[i])) {
      ++i;
    }
    out.append(text.substr(at, i - at));
    at = i;
    if (text.compare(at, 4, "null") == 0) {
      return;
    }
    const size_t valueEnd = ValueEnd(at);
    std::string_view value = text.substr(at, valueEnd - at);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    } else if (!value.empty() && value.front() == '"') {
      value.remove_prefix(1);
    }
    values.emplace_back(value);
    at = valueEnd;
    out.push_back('"');
    out.append(kMasked);
    out.push_back('"');
  }

  // Past the value that starts at `from`: a string, a nested object or array (strings inside
  // counted as strings), or a bare word; the end of the text when it is cut short.
  size_t ValueEnd(size_t from) const {
    if (from >= text.size()) {
      return from;
    }
    const char first = text[from];
    if (first == '"') {
      return StringEnd(from, nullptr);
    }
    if (first == '{' || first == '[') {
      size_t depth = 0;
      size_t i = from;
      while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
          i = StringEnd(i, nullptr);
          continue;
        }
        if (c == '{' || c == '[') {
          ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
          return i + 1;
        }
        ++i;
      }
      return text.size();
    }
    size_t i = from;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
           !IsJsonSpace(text[i])) {
      ++i;
    }
    return i;
  }

  // "Bearer <credential>" in any letter case, in any text (an error page echoing a header).
  bool Bearer() {
    if (at + kBearer.size() > text.size()) {
      return false;
    }
    for (size_t k = 0; k < kBearer.size(); ++k) {
      if (std::tolower(static_cast<unsigned char>(text[at + k])) != kBearer[k]) {
        return false;
      }
    }
    size_t i = at + kBearer.size();
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
           text[i] != '"' && text[i] != '\'' && text[i] != '<' && text[i] != ',' &&
           text[i] != '\\') {
      ++i;
    }
    if (i == start) {
      return false;
    }
    out.append(text.substr(at, kBearer.size()));
    out.append(kMasked);
    values.emplace_back(text.substr(start, i - start));
    at = i;
    return true;
  }

  static bool IsFoldedSecret(std::string_view folded) {
    for (std::string_view secret : kSecretMembers) {
      if (folded == secret) {
        return true;
      }
    }
    return false;
  }

  std::string_view text;
  size_t at = 0;
  std::string out;
  std::vector<std::string> values;
};

}  // namespace

bool SecretMask::IsSecretMember(std::string_view member) {
  std::string folded;
  for (const char c : member) {
    if (c != '_') {
      folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  for (std::string_view secret : kSecretMembers) {
    if (folded == secret) {
      return true;
    }
  }
  return false;
}

std::string SecretMask::Apply(std::string_view body) {
  Masker masker(body);
  std::string masked = masker.Run();
  if (masker.Values().empty()) {
    return masked;
  }
  // A value masked in its member may stand elsewhere too (a message that quotes the token), also
  // before its member: each, or any long enough piece of it, goes wherever it appears.
  platform::SecretRedactor known;
  for (const std::string& value : masker.Values()) {
    known.Add(value);
  }
  return known.Redact(std::move(masked));
}

std::string SecretMask::Shown(std::string_view text) {
  return platform::Logger::Instance().Redact(Apply(text));
}

}  // namespace app
