// Writing JSON in its stored form, byte for byte as a parsed value would be written.

#include "core/stored_json.h"

#include <cstring>

#include "core/json_strings.h"

namespace tb::stored_json {

void append_string(std::string& out, std::string_view text, bool plain) {
  out.push_back('"');
  if (plain) {
    out.append(text);
    out.push_back('"');
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Bytes at or above 0x20 other than the quote and backslash, UTF-8 sequences included, stay in
    // the current run and are copied in one append when an escape or the end is reached.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
  }
  out.append(text, run, text.size() - run);
  out.push_back('"');
}

void append_unquoted(std::string& out, std::string_view quoted) {
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    switch (quoted[++i]) {
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u':
        out.push_back(static_cast<char>(json_strings::hex_digit(static_cast<unsigned char>(quoted[i + 3])) * 16 +
                                        json_strings::hex_digit(static_cast<unsigned char>(quoted[i + 4]))));
        i += 4;
        break;
      default: out.push_back(quoted[i]);  // the quote or the backslash
    }
  }
}

void append_object(std::string& out, std::span<const Member> members, std::span<const std::uint32_t> order) {
  if (members.empty()) {
    out.append("{}");
    return;
  }
  // Two braces, n-1 commas, and per member the key, two quotes and a colon: {"a":1} counts
  // 1+1+(1+3+1) = 7.
  std::size_t size = 1 + members.size();
  bool plain_keys = true;
  for (const Member& member : members) {
    plain_keys = plain_keys && member.plain_key;
    size += member.key.size() + 3 + member.value.size();
  }
  // An escaped key's length is not known ahead, so the object is written piece by piece through
  // append_string.
  if (!plain_keys) {
    out.push_back('{');
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Member& member = members[order[i]];
      if (i > 0) out.push_back(',');
      append_string(out, member.key);
      out.push_back(':');
      out.append(member.value);
    }
    out.push_back('}');
    return;
  }
  // Keys that need no escapes: the object's size is known, so it is written in one piece.
  std::size_t at = out.size();
  // The exact size is added up front, and the pointer fills it so that the closing brace lands on
  // its last byte.
  out.resize(at + size);
  char* w = out.data() + at;
  *w++ = '{';
  // order gives the members by ascending key and is expected to hold one index per member, as the
  // size computed above counts every member.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Member& member = members[order[i]];
    if (i > 0) *w++ = ',';
    *w++ = '"';
    std::memcpy(w, member.key.data(), member.key.size());
    w += member.key.size();
    *w++ = '"';
    *w++ = ':';
    std::memcpy(w, member.value.data(), member.value.size());
    w += member.value.size();
  }
  *w = '}';
}

}  // namespace tb::stored_json
