#include "net/SecretMask.h"

#include <algorithm>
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

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the letters of `folded` (lower case, no underscores) stand around text[at], which
// holds its letter at `anchor`, as member names are compared: letter case aside, underscores
// skipped.
bool FoldedAround(std::string_view text, size_t at, std::string_view folded, size_t anchor) {
  size_t i = at;
  for (size_t k = anchor; k-- > 0;) {
    do {
      if (i == 0) {
        return false;
      }
      --i;
    } while (text[i] == '_');
    if (FoldCase(text[i]) != folded[k]) {
      return false;
    }
  }
  i = at;
  for (size_t k = anchor + 1; k < folded.size(); ++k) {
    do {
      if (++i >= text.size()) {
        return false;
      }
    } while (text[i] == '_');
    if (FoldCase(text[i]) != folded[k]) {
      return false;
    }
  }
  return true;
}

// Whether `pass` holds at some place of `letter` in either case, found with memchr (a long
// answer is looked through at memory speed).
template <class Pass>
bool AnyAt(std::string_view text, char letter, Pass pass) {
  for (const char c : {letter, static_cast<char>(letter - 'a' + 'A')}) {
    for (size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) {
      if (pass(at)) {
        return true;
      }
    }
  }
  return false;
}

// Without a backslash a member name is its bytes as they stand, so only a quote with a
// backslash or a credential's name somewhere (every one holds the letters of "token" or is
// "verificationcode"; each is looked for around its rarest letter), or "bearer ", can start
// something to mask: text with none, as nearly every chat message and a history answer are,
// goes out as it came, without the copying pass.
bool NothingToMask(std::string_view text) {
  const bool bearer = AnyAt(text, 'b', [text](size_t at) {
    return text.size() - at >= kBearer.size() &&
           std::equal(kBearer.begin() + 1, kBearer.end(), text.begin() + at + 1,
                      [](char want, char got) { return want == FoldCase(got); });
  });
  if (bearer) {
    return false;
  }
  if (text.find('"') == std::string_view::npos) {
    return true;
  }
  return text.find('\\') == std::string_view::npos &&
         !AnyAt(text, 'k', [text](size_t at) { return FoldedAround(text, at, "token", 2); }) &&
         !AnyAt(text, 'f',
                [text](size_t at) { return FoldedAround(text, at, "verificationcode", 4); });
}

}  // namespace

bool SecretMask::MayHoldSecrets(std::string_view text) {
  return !NothingToMask(text);
}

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
  if (NothingToMask(body)) {
    return std::string(body);
  }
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
