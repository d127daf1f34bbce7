/*
 * Turns the text of an XML property list into a tree of PlistValue by recursive descent, in one
 * forward pass. parsePlist makes a Reader for one document; document() skips the prolog, reads the
 * root tag and hands it to element(), which calls itself for what dicts and arrays hold and reads
 * leaves through leafText(). All reading methods share one cursor, pos_, and on success leave it
 * just past what they consumed. A failure stores a message and travels up as false or nothing, so
 * each caller has to stop at once. Numbers are parsed by the small helpers, which number() on a
 * finished value partly reuses.
 */
#include "engine/assets/plist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/assets/image.h"
#include "engine/core/number.h"
#include "engine/core/utf8.h"

namespace eng {

namespace {

// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 128;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The two ends move towards each other and stop when they meet, so an all-blank string gives an
// empty one.
std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::optional<double> parseReal(const std::string& text) {
  std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  return parseNumber(t);
}

// Base 10 only, and the whole trimmed text must be used: "42" gives 42, while "0x10" stops at the
// x and "4 2" at the space, so both are refused.
std::optional<long long> parseInteger(const std::string& text) {
  std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // otherwise reject a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // The end is compared with the string's size rather than with a terminating zero, so text with a
  // NUL byte inside is refused too.
  if (end != t.c_str() + t.size() || errno == ERANGE) return std::nullopt;
  return v;
}

// A recursive-descent reader over the document text. Every failure records the first error
// with its line number and unwinds by returning false / nothing.
class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  // To be called once per Reader, since neither pos_ nor error_ is reset. It accepts one value,
  // either inside <plist> or bare, with only white space, comments and processing instructions
  // around it after the prolog.
  std::optional<PlistValue> document() {
    // A UTF-8 byte order mark is neither white space nor markup, so without this step readTag
    // would fail on it.
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    if (!skipMisc(true)) return std::nullopt;
    Tag root;
    if (!readTag(root)) return std::nullopt;
    std::optional<PlistValue> value;
    if (root.name == "plist") {
      if (root.closing) return fail("unexpected </plist>");
      if (root.empty) return fail("<plist/> holds no value");
      if (!skipMisc(false)) return std::nullopt;
      Tag inner;
      if (!readTag(inner)) return std::nullopt;
      value = element(inner, 0);
      if (!value) return std::nullopt;
      // A second value inside <plist> ends up here and fails, because its start tag is not the
      // closing one.
      if (!expectClose("plist")) return std::nullopt;
    } else {
      // A bare value element at the top is accepted as well.
      value = element(root, 0);
      if (!value) return std::nullopt;
    }
    if (!skipMisc(false)) return std::nullopt;
    if (pos_ != s_.size()) return fail("text after the end of the document");
    return value;
  }

  const std::string& error() const { return error_; }

 private:
  // One tag as readTag saw it. At most one of the two flags is set: a slash before the end of a
  // closing tag is an error.
  struct Tag {
    std::string name;
    bool closing = false;  // </name>
    bool empty = false;    // <name/>
  };

  // Keeps the first message only, as that is the one nearest the cause. The line is 1 plus the
  // newlines before pos_, so the cursor must still be at the fault when this is called. Returning
  // nullopt lets functions with any optional result write return fail(...).
  std::nullopt_t fail(const std::string& what) {
    if (error_.empty()) {
      int line = 1;
      for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
      error_ = "line " + std::to_string(line) + ": " + what;
    }
    return std::nullopt;
  }

  // Relies on pos_ never passing the end of the text, since compare throws beyond it. At the end
  // itself it compares with nothing and gives false.
  bool starts(const char* lit) const { return s_.compare(pos_, std::strlen(lit), lit) == 0; }

  bool skipPast(const char* lit, const char* what) {
    std::size_t end = s_.find(lit, pos_);
    if (end == std::string::npos) {
      fail(std::string("unterminated ") + what);
      return false;
    }
    pos_ = end + std::strlen(lit);
    return true;
  }

  // White space, comments and processing instructions; before the root element also the
  // <?xml?> declaration and <!DOCTYPE>.
  bool skipMisc(bool prolog) {
    // Loops because these items may follow each other in any order and number, with white space
    // between them.
    while (true) {
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (starts("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (starts("<?")) {
        if (!skipPast("?>", "processing instruction")) return false;
      } else if (prolog && starts("<!DOCTYPE")) {
        if (!skipDoctype()) return false;
      } else {
        return true;
      }
    }
  }

  // Finds the > that really ends the declaration. In <!DOCTYPE a [<!ENTITY b "x>">]> the first >
  // is inside quotes and the second inside brackets, so only the third counts. The contents are
  // dropped, so entities declared there stay unknown to entity().
  bool skipDoctype() {
    int brackets = 0;
    char quote = 0;
    for (pos_ += 9; pos_ < s_.size(); ++pos_) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        ++pos_;
        return true;
      }
    }
    fail("unterminated <!DOCTYPE>");
    return false;
  }

  // Reads one start, closing or self-closing tag and leaves pos_ after its >. The cursor must
  // already be on the <, so callers run skipMisc first where white space or comments may come
  // before it.
  bool readTag(Tag& tag) {
    if (pos_ >= s_.size() || s_[pos_] != '<') {
      fail(pos_ >= s_.size() ? "unexpected end of the document" : "expected an element");
      return false;
    }
    ++pos_;
    tag = Tag{};
    if (pos_ < s_.size() && s_[pos_] == '/') {
      tag.closing = true;
      ++pos_;
    }
    std::size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
            s_[pos_] == '-' || s_[pos_] == ':' || s_[pos_] == '.')) {
      ++pos_;
    }
    tag.name = s_.substr(start, pos_ - start);
    if (tag.name.empty()) {
      fail("expected an element name");
      return false;
    }
    // Attributes are read past (only <plist version="..."> has any).
    while (true) {
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) {
        fail("unterminated <" + tag.name + ">");
        return false;
      }
      char c = s_[pos_];
      if (c == '>') {
        ++pos_;
        return true;
      }
      if (c == '/' && !tag.closing && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
        tag.empty = true;
        pos_ += 2;
        return true;
      }
      if (tag.closing) {
        fail("malformed </" + tag.name + ">");
        return false;
      }
      // The name also stops at a slash or >, so a stray slash or an = with no name before it
      // leaves it empty and is refused below.
      std::size_t nameStart = pos_;
      while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '=' && s_[pos_] != '>' &&
             s_[pos_] != '/') {
        ++pos_;
      }
      if (pos_ == nameStart) {
        fail("malformed attribute in <" + tag.name + ">");
        return false;
      }
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '=') {
        fail("attribute without a value in <" + tag.name + ">");
        return false;
      }
      ++pos_;
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        fail("unquoted attribute in <" + tag.name + ">");
        return false;
      }
      char quote = s_[pos_++];
      // Jumps to the matching quote, so a > or the other kind of quote inside the value does not
      // end the tag.
      std::size_t end = s_.find(quote, pos_);
      if (end == std::string::npos) {
        fail("unterminated attribute in <" + tag.name + ">");
        return false;
      }
      pos_ = end + 1;
    }
  }

  bool expectClose(const std::string& name) {
    if (!skipMisc(false)) return false;
    Tag tag;
    std::size_t at = pos_;
    if (!readTag(tag)) return false;
    if (!tag.closing || tag.name != name) {
      // readTag has already moved past the wrong tag; going back makes the reported line the one
      // where that tag starts.
      pos_ = at;
      fail("expected </" + name + ">");
      return false;
    }
    return true;
  }

  // Character data up to the next tag, entities replaced; CDATA sections and comments allowed.
  std::optional<std::string> text(const std::string& element) {
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) return fail("unterminated <" + element + ">");
      char c = s_[pos_];
      if (c == '<') {
        if (starts("<![CDATA[")) {
          std::size_t end = s_.find("]]>", pos_ + 9);
          if (end == std::string::npos) return fail("unterminated CDATA section");
          // Taken as it stands, with no entities replaced. The 9 is the length of the opening
          // mark: for <![CDATA[a&b]]> at position 0, end is 12 and 12 - 0 - 9 = 3 bytes are
          // copied.
          out.append(s_, pos_ + 9, end - pos_ - 9);
          pos_ = end + 3;
          continue;
        }
        if (starts("<!--")) {
          if (!skipPast("-->", "comment")) return std::nullopt;
          continue;
        }
        // The < is not consumed: leafText reads the closing tag from here, so a child element
        // inside a leaf fails there.
        return out;
      }
      if (c == '&') {
        if (!entity(out)) return std::nullopt;
        continue;
      }
      // Plain characters up to the next markup, in one piece.
      std::size_t end = std::min(s_.find('<', pos_), s_.size());
      // The search for & is limited to this run, so text without entities does not cause a scan of
      // the rest of the document each time.
      if (const void* amp = std::memchr(s_.data() + pos_, '&', end - pos_))
        end = static_cast<std::size_t>(static_cast<const char*>(amp) - s_.data());
      out.append(s_, pos_, end - pos_);
      pos_ = end;
    }
  }

  bool entity(std::string& out) {
    std::size_t semi = s_.find(';', pos_);
    // Stops a bare & from pairing with a semicolon far away. The longest usual reference,
    // &#x10FFFF; has its semicolon 9 past the &, well within the limit.
    if (semi == std::string::npos || semi - pos_ > 12) {
      fail("malformed entity");
      return false;
    }
    std::string name = s_.substr(pos_ + 1, semi - pos_ - 1);
    if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) {
        fail("malformed character reference");
        return false;
      }
      char* end = nullptr;
      unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // Refuses leftover characters, zero, surrogates and values past the last Unicode code point.
      // &#x41; and &#65; both pass as 65, the letter A.
      if (*end != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        fail("bad character reference &" + name + ";");
        return false;
      }
      appendUtf8(out, static_cast<char32_t>(cp));
    } else {
      fail("unknown entity &" + name + ";");
      return false;
    }
    pos_ = semi + 1;
    return true;
  }

  // The text of a leaf element whose start tag has been read.
  std::optional<std::string> leafText(const Tag& tag) {
    // <string/> thus equals an empty string, while <integer/> and <real/> fail later, as their
    // parsers refuse empty text.
    if (tag.empty) return std::string();
    auto t = text(tag.name);
    if (!t) return std::nullopt;
    if (!expectClose(tag.name)) return std::nullopt;
    return t;
  }

  // Builds the value for a start tag that has already been read, and consumes everything through
  // its closing tag. The depth is 0 for the outermost value and grows by one per dict or array.
  std::optional<PlistValue> element(const Tag& tag, int depth) {
    // Depths 0 to 128 pass, so 129 values may be nested in one another. Checked before anything is
    // read, which bounds the recursion.
    if (depth > kMaxDepth) return fail("nesting too deep");
    if (tag.closing) return fail("unexpected </" + tag.name + ">");
    PlistValue value;
    const std::string& n = tag.name;
    if (n == "dict") {
      PlistDict dict;
      if (!tag.empty) {
        while (true) {
          if (!skipMisc(false)) return std::nullopt;
          Tag key;
          if (!readTag(key)) return std::nullopt;
          if (key.closing && key.name == "dict") break;
          if (key.name != "key" || key.closing) return fail("expected <key> in <dict>");
          auto name = leafText(key);
          if (!name) return std::nullopt;
          if (!skipMisc(false)) return std::nullopt;
          Tag inner;
          if (!readTag(inner)) return std::nullopt;
          if (inner.closing) return fail("<key>" + *name + "</key> has no value");
          auto v = element(inner, depth + 1);
          if (!v) return std::nullopt;
          // A repeated key replaces the earlier value, and the map orders entries by key, so
          // document order is not kept.
          dict[*name] = std::move(*v);
        }
      }
      value.v = std::move(dict);
    } else if (n == "array") {
      PlistArray array;
      if (!tag.empty) {
        while (true) {
          if (!skipMisc(false)) return std::nullopt;
          Tag inner;
          if (!readTag(inner)) return std::nullopt;
          if (inner.closing && inner.name == "array") break;
          // A closing tag other than </array> also comes here and is refused by element().
          auto v = element(inner, depth + 1);
          if (!v) return std::nullopt;
          array.push_back(std::move(*v));
        }
      }
      value.v = std::move(array);
    } else if (n == "true" || n == "false") {
      // Both <true/> and <true></true> are accepted, but nothing except white space, comments or
      // processing instructions may stand between the pair.
      if (!tag.empty && !expectClose(n)) return std::nullopt;
      value.v = n == "true";
    } else if (n == "string" || n == "date") {
      auto t = leafText(tag);
      if (!t) return std::nullopt;
      value.v = std::move(*t);
    } else if (n == "real") {
      auto t = leafText(tag);
      if (!t) return std::nullopt;
      auto d = parseReal(*t);
      if (!d) return fail("bad <real> \"" + printable(*t) + "\"");
      value.v = *d;
    } else if (n == "integer") {
      auto t = leafText(tag);
      if (!t) return std::nullopt;
      auto i = parseInteger(*t);
      if (!i) return fail("bad <integer> \"" + printable(*t) + "\"");
      value.v = *i;
    } else if (n == "data") {
      auto t = leafText(tag);
      if (!t) return std::nullopt;
      auto bytes = base64Decode(*t);
      if (!bytes) return fail("bad base64 in <data>");
      // Stored as the same variant type as <string> and <date>, so the finished value no longer
      // tells which element it came from.
      value.v = std::move(*bytes);
    } else {
      return fail("unknown element <" + n + ">");
    }
    return value;
  }

  // Refers to the caller's text without copying it, so that text must outlive the Reader.
  const std::string& s_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// Dicts, arrays and a value never set give nothing. Integers beyond 2 to the power 53 may be
// rounded on conversion to double.
std::optional<double> PlistValue::number() const {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<long long>(&v)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (auto* s = std::get_if<std::string>(&v)) return parseReal(*s);
  return std::nullopt;
}

std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error) {
  Reader reader(xml);
  auto value = reader.document();
  // On success the caller's error string is left untouched, so test the returned value rather than
  // the string.
  if (!value && error) *error = reader.error().empty() ? "malformed plist" : reader.error();
  return value;
}

}  // namespace eng
