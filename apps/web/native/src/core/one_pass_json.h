#pragma once
// The one-pass JSON reader behind the fast reads of a call's records and of the window's
// messages: a strict reader that writes what it reads in the stored form as it goes (compact,
// the keys of every object in ascending byte order, exactly as `to_json_text` writes the parsed
// value; the writing is core/stored_json.h).
//
// It takes only the inputs whose meaning it is sure of; for anything else it gives up, and the
// caller reads the text with `read_json` as before, which yields the same value or the same
// refusal. So a fast read never changes an answer or a stored byte.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stored_json.h"

namespace tb {

// The compact text that `to_json_text(read_json(text))` gives, read in one pass; none in the
// cases the reader leaves to the general one.
[[nodiscard]] std::optional<std::string> compact_json_text(std::string_view text);

class OnePassJsonReader {
 public:
  explicit OnePassJsonReader(std::string_view text);

  // The whole text as one value in its stored form.
  std::optional<std::string> compact();

  // The members of the one top-level object, each key handed to `take` with the reader at its
  // value; the whole text must be that object. Refuses a key given twice.
  bool members(const std::function<bool(std::string key)>& take);

  // The elements of the array at the reader, `take` called with the reader at each.
  bool elements(const std::function<bool()>& take);

  // One element of a records array, written to `out`; when it is an object with a text `id`,
  // `has_id` is set and `id()` holds that id unescaped.
  bool record(std::string& out, bool& has_id);
  [[nodiscard]] const std::string& id() const { return id_; }

  // The string at the reader, its escapes resolved.
  bool text(std::string& out);

  // Checks the value at the reader; `written` is its span of the input.
  bool skip_value(std::string_view& written);
  bool skip_value();

  [[nodiscard]] bool peek(char c) const { return p_ < end_ && *p_ == static_cast<unsigned char>(c); }
  // The bytes from the reader to the end of the text.
  [[nodiscard]] std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  // One member of an object being read: its key and value each a span of the input (`key`,
  // `value` set) or of the level's scratch texts (at an offset, as those may still grow).
  struct Member {
    const char* key = nullptr;
    std::size_t key_at = 0;
    std::size_t key_size = 0;
    const char* value = nullptr;
    std::size_t value_at = 0;
    std::size_t value_size = 0;
  };
  // The members of the object being read at one depth, reused from object to object.
  struct Level {
    std::string keys;
    std::string values;
    std::vector<Member> members;
    std::vector<stored_json::Member> written;  // the members as spans, once the object is read
    std::vector<std::uint32_t> order;          // the members by key, kept for the next object
  };

  void skip_space();
  bool at_end();
  bool next(char close, bool& more);
  [[nodiscard]] bool digit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }
  bool value(std::string& out, std::size_t depth);
  bool literal(std::string& out, std::string_view word);
  bool number_token(std::string_view& token, bool& as_read);
  bool number(std::string& out);
  bool array(std::string& out, std::size_t depth);
  bool object(std::string& out, std::size_t depth, bool* has_id);
  bool sort_members(Level& level);
  bool member_value(std::string& scratch, std::size_t depth, Member& member);
  bool string(std::string_view& read, std::string& scratch);
  bool code_unit(const unsigned char*& s, std::uint32_t& code) const;
  [[nodiscard]] std::string_view rest(const unsigned char* s) const;

  const unsigned char* p_;
  const unsigned char* end_;
  std::vector<Level> levels_;  // one per depth, sized once so references stay valid
  std::string scratch_;        // a string value's resolved escapes
  std::string key_scratch_;    // a key's resolved escapes
  std::string throwaway_;      // members that are only checked
  std::string id_;             // the id of the record being read
};

}  // namespace tb
