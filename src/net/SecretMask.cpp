#include "net/SecretMask.h"

#include <array>
#include <cctype>

#include "platform/text/Hex.h"

namespace app {

using platform::Hex;

namespace {

constexpr std::array<std::string_view, 5> kSecretMembers = {
    "access_token", "refresh_token", "token", "rtc_token", "verification_code"};
constexpr size_t kLongestSecretMember = 17;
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

 private:
  // Past the closing quote of the string that opens at `from` (or the end of the text), and its
  // decoded content when it is short enough to be a member name.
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
          if (decoded != nullptr) {
            decoded->push_back(code >= 0 && code < 0x80 ? static_cast<char>(code) : '\x7f');
          }
          i += 6;
          continue;
        }
        if (decoded != nullptr) {
          decoded->push_back(e);
        }
        i += 2;
        continue;
      }
      if (decoded != nullptr) {
        decoded->push_back(c);
      }
      if (decoded != nullptr && decoded->size() > kLongestSecretMember) {
        decoded = nullptr;  // too long to name a credential: stop collecting
      }
      ++i;
    }
    return text.size();
  }

  void String() {
    std::string name;
    const size_t end = StringEnd(at, &name);
    out.append(text.substr(at, end - at));
    at = end;
    if (!SecretMask::IsSecretMember(name)) {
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
    at = ValueEnd(at);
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
    at = i;
    return true;
  }

  std::string_view text;
  size_t at = 0;
  std::string out;
};

}  // namespace

bool SecretMask::IsSecretMember(std::string_view member) {
  for (std::string_view secret : kSecretMembers) {
    if (member == secret) {
      return true;
    }
  }
  return false;
}

std::string SecretMask::Apply(std::string_view body) {
  // Most bodies carry no secret at all: a member name can only hide behind \u escapes, and the
  // bearer word is looked for in either case.
  bool mayHold = body.find("\\u") != std::string_view::npos ||
                 body.find("earer ") != std::string_view::npos ||
                 body.find("EARER ") != std::string_view::npos;
  for (std::string_view secret : kSecretMembers) {
    if (mayHold || body.find(secret) != std::string_view::npos) {
      mayHold = true;
      break;
    }
  }
  if (!mayHold) {
    return std::string(body);
  }
  return Masker(body).Run();
}

}  // namespace app
