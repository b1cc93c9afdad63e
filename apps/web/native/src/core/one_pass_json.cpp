// The one-pass JSON reader: values checked and measured as they are read, without a tree.

#include "core/one_pass_json.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#include "core/json.h"
#include "core/json_strings.h"
#include "core/text.h"

namespace tb {

namespace {

// Deeper texts are left to the general reader, whose own limit then applies.
constexpr std::size_t kMaxDepth = 64;
// Integers of at most this many digits are written as they are read: no overflow, no rounding.
constexpr std::size_t kPlainIntegerDigits = 18;

}  // namespace

// The reader's small steps below are inline: the compiler then folds them into the loops that
// call them, which the benchmark of the record reader shows.

std::optional<std::string> compact_json_text(std::string_view text) { return OnePassJsonReader(text).compact(); }

OnePassJsonReader::OnePassJsonReader(std::string_view text)
    : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()), levels_(kMaxDepth + 2) {}

std::optional<std::string> OnePassJsonReader::compact() {
  std::string out;
  out.reserve(static_cast<std::size_t>(end_ - p_));
  if (!value(out, 0) || !at_end()) return std::nullopt;
  return out;
}

bool OnePassJsonReader::members(const std::function<bool(std::string key)>& take) {
  skip_space();
  if (!peek('{')) return false;
  ++p_;
  std::vector<std::string> keys;
  skip_space();
  if (peek('}')) {
    ++p_;
  } else {
    for (;;) {
      skip_space();
      if (!peek('"')) return false;
      std::string_view read;
      if (!string(read, scratch_)) return false;
      std::string key(read);
      skip_space();
      if (!peek(':')) return false;
      ++p_;
      skip_space();
      keys.push_back(key);
      if (!take(std::move(key))) return false;
      bool more = false;
      if (!next('}', more)) return false;
      if (!more) break;
    }
  }
  if (!at_end()) return false;
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

bool OnePassJsonReader::elements(const std::function<bool()>& take) {
  ++p_;
  skip_space();
  if (peek(']')) {
    ++p_;
    return true;
  }
  for (;;) {
    if (!take()) return false;
    bool more = false;
    if (!next(']', more)) return false;
    if (!more) return true;
  }
}

bool OnePassJsonReader::record(std::string& out, bool& has_id) {
  skip_space();
  if (peek('{')) {
    id_.clear();
    return object(out, 3, &has_id);
  }
  return value(out, 2);
}

bool OnePassJsonReader::text(std::string& out) {
  std::string_view read;
  if (!string(read, out)) return false;
  if (read.data() != out.data()) out.assign(read);
  return true;
}

bool OnePassJsonReader::skip_value(std::string_view& written) {
  skip_space();
  const unsigned char* start = p_;
  if (!skip_value()) return false;
  written = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  return true;
}

bool OnePassJsonReader::skip_value() {
  throwaway_.clear();
  return value(throwaway_, 1);
}

inline void OnePassJsonReader::skip_space() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
}

inline bool OnePassJsonReader::at_end() {
  skip_space();
  return p_ == end_;
}

// After a member or an element: a comma (`more`), or the container's `close`; else false.
inline bool OnePassJsonReader::next(char close, bool& more) {
  skip_space();
  more = peek(',');
  if (!more && !peek(close)) return false;
  ++p_;
  return true;
}

// One value at `depth` (its containers are one deeper), written to `out`.
bool OnePassJsonReader::value(std::string& out, std::size_t depth) {
  skip_space();
  if (p_ >= end_) return false;
  switch (*p_) {
    case '{': return object(out, depth + 1, nullptr);
    case '[': return array(out, depth + 1);
    case '"': {
      std::string_view read;
      if (!string(read, scratch_)) return false;
      // Without escapes the text needs none either: it is written as it was read.
      stored_json::append_string(out, read, read.data() != scratch_.data() || scratch_.empty());
      return true;
    }
    case 't': return literal(out, "true");
    case 'f': return literal(out, "false");
    case 'n': return literal(out, "null");
    default: return number(out);
  }
}

inline bool OnePassJsonReader::literal(std::string& out, std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() ||
      std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word) {
    return false;
  }
  p_ += word.size();
  out.append(word);
  return true;
}

// A number token at the reader; `as_read` when its stored form is the token itself.
inline bool OnePassJsonReader::number_token(std::string_view& token, bool& as_read) {
  const unsigned char* start = p_;
  if (peek('-')) ++p_;
  std::size_t digits = 0;
  if (peek('0')) {
    ++p_;
    digits = 1;
  } else if (digit()) {
    while (digit()) ++p_, ++digits;
  } else {
    return false;
  }
  bool integer = true;
  if (peek('.')) {
    integer = false;
    ++p_;
    if (!digit()) return false;
    while (digit()) ++p_;
  }
  if (peek('e') || peek('E')) {
    integer = false;
    ++p_;
    if (peek('+') || peek('-')) ++p_;
    if (!digit()) return false;
    while (digit()) ++p_;
  }
  token = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
  as_read = integer && digits <= kPlainIntegerDigits && token != "-0";
  return true;
}

bool OnePassJsonReader::number(std::string& out) {
  std::string_view token;
  bool as_read = false;
  if (!number_token(token, as_read)) return false;
  if (as_read) {
    out.append(token);
  } else if (token == "-0") {
    out.push_back('0');
  } else {
    // Fractions, exponents and long integers are written the way the general reader and
    // writer do it (rounding, overflow to floating point, refusal of an infinite value).
    try {
      out.append(to_json_text(Json::parse(token.begin(), token.end())));
    } catch (const Json::exception&) {
      return false;
    }
  }
  return true;
}

bool OnePassJsonReader::array(std::string& out, std::size_t depth) {
  if (depth > kMaxDepth) return false;
  ++p_;
  out.push_back('[');
  skip_space();
  if (peek(']')) {
    ++p_;
    out.push_back(']');
    return true;
  }
  for (;;) {
    if (!value(out, depth)) return false;
    bool more = false;
    if (!next(']', more)) return false;
    out.push_back(more ? ',' : ']');
    if (!more) return true;
  }
}

// An object at `depth`, its members written in ascending byte order of their keys. With
// `has_id`, a text `id` member is also kept in `id_`.
bool OnePassJsonReader::object(std::string& out, std::size_t depth, bool* has_id) {
  if (depth > kMaxDepth) return false;
  ++p_;
  Level& level = levels_[depth];
  level.keys.clear();
  level.values.clear();
  level.members.clear();
  skip_space();
  if (peek('}')) {
    ++p_;
    out.append("{}");
    return true;
  }
  for (;;) {
    skip_space();
    if (!peek('"')) return false;
    std::string_view key;
    if (!string(key, key_scratch_)) return false;
    Member member{};
    if (key.data() == key_scratch_.data()) {
      member.key_at = level.keys.size();
      level.keys.append(key);
    } else {
      member.key = key.data();
    }
    member.key_size = key.size();
    skip_space();
    if (!peek(':')) return false;
    ++p_;
    if (!member_value(level.values, depth, member)) return false;
    level.members.push_back(member);
    bool more = false;
    if (!next('}', more)) return false;
    if (!more) break;
  }

  // Every member read: the level's scratch texts grow no more, so spans of them hold.
  level.written.clear();
  for (const Member& member : level.members) {
    level.written.push_back(
        {member.key != nullptr ? std::string_view(member.key, member.key_size)
                               : std::string_view(level.keys).substr(member.key_at, member.key_size),
         member.value != nullptr ? std::string_view(member.value, member.value_size)
                                 : std::string_view(level.values).substr(member.value_at, member.value_size),
         member.key != nullptr});
  }
  if (!sort_members(level)) return false;
  stored_json::append_object(out, level.written, level.order);

  if (has_id != nullptr) {
    for (std::size_t i = 0; i < level.written.size(); ++i) {
      const stored_json::Member& member = level.written[i];
      if (member.key != "id" || member.value.front() != '"') continue;
      if (level.members[i].value != nullptr) {
        id_.assign(member.value.substr(1, member.value.size() - 2));
      } else {
        stored_json::append_unquoted(id_, member.value);
      }
      *has_id = true;
      break;
    }
  }
  return true;
}

// The level's members by ascending key into `level.order`; false for a key given twice.
inline bool OnePassJsonReader::sort_members(Level& level) {
  const std::vector<stored_json::Member>& members = level.written;
  std::vector<std::uint32_t>& order = level.order;
  // Records of one call mostly share their keys in the same order: the order found for the
  // last object at this depth is tried first, and kept when it gives strictly ascending keys.
  bool ascending = order.size() == members.size();
  for (std::size_t i = 1; ascending && i < order.size(); ++i) {
    ascending = members[order[i - 1]].key < members[order[i]].key;
  }
  if (ascending) return true;
  order.resize(members.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return members[a].key < members[b].key; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (members[order[i - 1]].key == members[order[i]].key) return false;  // a key given twice
  }
  return true;
}

// A member's value: a span of the input when it is written as it was read (a string without
// escapes, a literal, a short integer), else its stored form appended to `scratch`.
inline bool OnePassJsonReader::member_value(std::string& scratch, std::size_t depth, Member& member) {
  skip_space();
  if (p_ >= end_) return false;
  const unsigned char* start = p_;
  std::size_t at = scratch.size();
  bool verbatim = false;
  switch (*p_) {
    case '{':
    case '[':
      if (!value(scratch, depth)) return false;
      break;
    case '"': {
      std::string_view read;
      if (!string(read, scratch_)) return false;
      verbatim = read.data() != scratch_.data();
      if (!verbatim) stored_json::append_string(scratch, read);
      break;
    }
    case 't':
    case 'f':
    case 'n':
      throwaway_.clear();
      if (!value(throwaway_, depth)) return false;
      verbatim = true;
      break;
    default: {
      std::string_view token;
      if (!number_token(token, verbatim)) return false;
      if (!verbatim) {
        p_ = start;
        if (!number(scratch)) return false;
      }
    }
  }
  if (verbatim) {
    member.value = reinterpret_cast<const char*>(start);
    member.value_size = static_cast<std::size_t>(p_ - start);
  } else {
    member.value_at = at;
    member.value_size = scratch.size() - at;
  }
  return true;
}

// A string token at the opening quote. `read` is its text: a span of the input when the token
// holds no escape, else `scratch` with the escapes resolved.
bool OnePassJsonReader::string(std::string_view& read, std::string& scratch) {
  const unsigned char* s = p_ + 1;
  const unsigned char* start = s;
  for (;;) {
    s = json_strings::next_stop(s, end_);
    if (s >= end_) return false;
    if (*s == '"') {
      read = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(s - start));
      p_ = s + 1;
      return true;
    }
    if (*s < 0x80) break;
    std::size_t size = utf8_char_size(rest(s));
    if (size == 0) return false;
    s += size;
  }
  if (*s != '\\') return false;  // a control character
  scratch.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(s - start));
  for (;;) {
    const unsigned char* run = s;
    s = json_strings::next_stop(s, end_);
    scratch.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(s - run));
    if (s >= end_) return false;
    unsigned char c = *s;
    if (c == '"') break;
    if (c >= 0x80) {
      std::size_t size = utf8_char_size(rest(s));
      if (size == 0) return false;
      scratch.append(reinterpret_cast<const char*>(s), size);
      s += size;
      continue;
    }
    if (c != '\\' || ++s >= end_) return false;
    switch (*s++) {
      case '"': scratch.push_back('"'); break;
      case '\\': scratch.push_back('\\'); break;
      case '/': scratch.push_back('/'); break;
      case 'b': scratch.push_back('\b'); break;
      case 'f': scratch.push_back('\f'); break;
      case 'n': scratch.push_back('\n'); break;
      case 'r': scratch.push_back('\r'); break;
      case 't': scratch.push_back('\t'); break;
      case 'u': {
        std::uint32_t code = 0;
        if (!code_unit(s, code)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
          std::uint32_t low = 0;
          if (end_ - s < 2 || s[0] != '\\' || s[1] != 'u') return false;
          s += 2;
          if (!code_unit(s, low) || low < 0xDC00 || low > 0xDFFF) return false;
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          return false;
        }
        // A scalar value by now (surrogates paired or refused), so the unchecked form serves.
        std::uint8_t bytes[U8_MAX_LENGTH];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(code));
        scratch.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        break;
      }
      default: return false;
    }
  }
  // An empty result may still be a resolved escape (\u0000 is one byte): the span is scratch.
  read = scratch;
  p_ = s + 1;
  return true;
}

// Four hexadecimal digits at `s`, which moves past them.
inline bool OnePassJsonReader::code_unit(const unsigned char*& s, std::uint32_t& code) const {
  if (end_ - s < 4) return false;
  code = 0;
  for (int i = 0; i < 4; ++i) {
    int value = json_strings::hex_digit(s[i]);
    if (value < 0) return false;
    code = code * 16 + static_cast<std::uint32_t>(value);
  }
  s += 4;
  return true;
}

// The input from `s` to its end.
inline std::string_view OnePassJsonReader::rest(const unsigned char* s) const {
  return {reinterpret_cast<const char*>(s), static_cast<std::size_t>(end_ - s)};
}

}  // namespace tb
