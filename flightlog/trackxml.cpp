// A track's XML read a block at a time within bounds: its bytes looked at by a gate, then
// given to libxml2's SAX parser in push mode, whole tags at a time.
//
// The parser's own work is not linear in every file: it holds each attribute of an element
// against every one before it, keeps every name it meets in a store that slows past some
// hundred thousand of them, and looks through a tag given in pieces for its end again with
// each piece. The gate bounds the attributes and the names, and gives the parser only whole
// tags, comments and sections, so that each byte is looked at a bounded number of times. It
// refuses too what no track holds: a document type declaration, an encoding in which "<"
// could be written as other bytes (the gate and the parser would then see other tags), NUL
// bytes with more of the file after them. The parser is SAX 1: prefixes are read as written,
// no namespace is looked up, and a file that forgets to declare one is still read.
#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "core/text.h"
#include "files/textinput.h"
#include "flightlog/track.h"
#include "flightlog/trackinput.h"

namespace vestrel {

namespace {

constexpr std::size_t messagemax = 100;  // characters of the parser's message shown
constexpr std::size_t probesmax = 64;    // slots of the names' table looked at for one name
constexpr long long linesmax = INT_MAX;  // the parser counts lines in an int

const std::string doctypefault =
    "a document type declaration: not read (GPX and KML need none, and its entities could "
    "expand without bound)";

std::string tokenfault() {
  return "an XML token (a tag or a text) longer than " + std::to_string(xmltokenmax) +
         " bytes: not read";
}

// The line ends among n bytes: counted in runs of 255 into a byte, which the compiler does
// sixteen or more at a time.
std::size_t lineends(const char* bytes, std::size_t n) {
  std::size_t count = 0;
  while (n > 0) {
    const std::size_t run = std::min<std::size_t>(n, 255);
    std::uint8_t inrun = 0;
    for (std::size_t i = 0; i < run; ++i) inrun += bytes[i] == '\n';
    count += inrun;
    bytes += run;
    n -= run;
  }
  return count;
}

// Two names alike: most are a few bytes long.
bool same(const char* a, const char* b, std::size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The names of elements and attributes met, each once, with their bytes: a table twice as
// large as the names allowed, probed from a name's hash for a bounded number of slots, so
// that names made to share a hash cost no more than others.
class NameSet {
 public:
  enum Met { known, added, toomany, toolong };

  Met meet(std::string_view name, std::uint64_t hash) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask, probe = 0; probe < probesmax; ++probe, i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (!s.used) {
        if (count == xmlnamesmax) return toomany;
        if (bytes.size() + name.size() > xmlnamebytesmax) return toolong;
        s = {hash, bytes.size(), name.size(), true};
        bytes += name;
        ++count;
        return added;
      }
      if (s.hash == hash && s.length == name.size() &&
          same(bytes.data() + s.at, name.data(), s.length))
        return known;
    }
    return toomany;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t at = 0, length = 0;  // of bytes
    bool used = false;
  };
  std::vector<Slot> slots = std::vector<Slot>(2 * xmlnamesmax);  // a power of two
  std::string bytes;
  std::size_t count = 0;
};

constexpr std::uint64_t fnvbasis = 14695981039346656037ull, fnvprime = 1099511628211ull;

// What a byte is to a start tag, outside quotes.
enum TagByte : unsigned char { tname, tblank, tequals, tquote, tclose, topen, tslash };

constexpr std::array<unsigned char, 256> tagbytes = [] {
  std::array<unsigned char, 256> t{};
  for (unsigned char& b : t) b = tname;
  for (unsigned char c : {' ', '\t', '\r', '\n'}) t[c] = tblank;
  t['='] = tequals;
  t['"'] = t['\''] = tquote;
  t['>'] = tclose;
  t['<'] = topen;
  t['/'] = tslash;
  return t;
}();

// Encodings in which every byte below 0x80 is the ASCII character, alone: the bytes the gate
// reads a tag by are the characters the parser reads it by.
bool asciisuperset(const std::string& encoding) {
  const auto numbered = [&encoding](std::string_view prefix, int least, int most) {
    if (encoding.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view n = std::string_view(encoding).substr(prefix.size());
    if (n.empty() || n.size() > 2 ||
        !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    const int v = std::stoi(std::string(n));
    return v >= least && v <= most;
  };
  return encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
         encoding == "ascii" || encoding == "latin1" || numbered("iso-8859-", 1, 16) ||
         numbered("iso8859-", 1, 16) || numbered("windows-125", 0, 8) || numbered("cp125", 0, 8);
}

// The encoding an XML declaration names, in lower case; empty where it names none.
std::string declaredencoding(std::string_view declaration) {
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  at += 8;
  const auto blanks = [&] {
    while (at < declaration.size() &&
           tagbytes[static_cast<unsigned char>(declaration[at])] == tblank)
      ++at;
  };
  blanks();
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  blanks();
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  const std::size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos) return {};
  return lowercase(declaration.substr(at + 1, end - at - 1));
}

// What the gate found wrong: at an offset of its bytes, or at a line already told.
struct GateFault {
  std::size_t at = 0;
  long long line = 0;  // 0: the line of at
  std::string what;
};

enum class Look { text, markup, starttag, quoted, endtag, pi, comment, cdata, declaration, nul };

// The bytes read and not yet given to the parser, and what they are.
struct XmlGate {
  std::unique_ptr<char[]> data;
  std::size_t size = 0, room = 0;
  std::size_t looked = 0;  // bytes looked at
  std::size_t whole = 0;   // bytes that may be given: whole tokens, and text
  std::size_t token = 0;   // where the open markup token starts, its "<"
  std::size_t lineat = 0;  // the offset line is the line of
  long long line = 1;
  Look state = Look::text;
  std::size_t textbytes = 0;   // of the open text
  std::size_t attributes = 0;  // of the open start tag
  char quote = 0;
  bool inword = false;  // a name being read
  std::size_t word = 0;
  std::uint64_t hash = 0;
  bool first = true;      // no markup yet: the XML declaration may come
  std::size_t nuls = 0;   // of the run of NUL bytes looked at
  long long nulline = 0;  // of its first
  std::optional<GateFault> fault;
  NameSet names;

  // The next block of in after the bytes held; true at the end of the file.
  bool read(std::istream& in, const std::string& name) {
    if (room - size < xmlblock) {
      room = std::max(2 * room, size + xmlblock);
      std::unique_ptr<char[]> more(new char[room]);
      if (size > 0) std::memcpy(more.get(), data.get(), size);
      data = std::move(more);
    }
    in.read(data.get() + size, static_cast<std::streamsize>(xmlblock));
    if (in.bad()) throw trackfault(name, line, "cannot be read on");
    const auto got = static_cast<std::size_t>(in.gcount());
    size += got;
    return got < xmlblock;
  }

  long long lineof(std::size_t at) {
    if (at > lineat) {
      line += static_cast<long long>(lineends(data.get() + lineat, at - lineat));
      lineat = at;
    }
    return line;
  }

  // The bytes given to the parser let go.
  void given() {
    lineof(whole);
    std::memmove(data.get(), data.get() + whole, size - whole);
    size -= whole;
    looked -= whole;
    token -= std::min(token, whole);
    word -= std::min(word, whole);
    lineat -= whole;
    if (fault) fault->at -= std::min(fault->at, whole);
    whole = 0;
  }

  void fail(std::size_t at, std::string what) { fault = GateFault{at, 0, std::move(what)}; }

  // The markup token at token ends at its last byte, at.
  void complete(std::size_t at) {
    looked = whole = at + 1;
    state = Look::text;
    textbytes = 0;
    first = false;
  }

  // A name of an element or an attribute of the open start tag, from word to at.
  bool meet(std::size_t at) {
    inword = false;
    const NameSet::Met met = names.meet(std::string_view(data.get() + word, at - word), hash);
    if (met == NameSet::toomany)
      fail(token, "more than " + std::to_string(xmlnamesmax) +
                      " names of elements and attributes: not a track");
    if (met == NameSet::toolong)
      fail(token, "names of elements and attributes of more than " +
                      std::to_string(xmlnamebytesmax) + " bytes: not a track");
    return met == NameSet::known || met == NameSet::added;
  }

  // Where the markup at token is of a kind: looked past its opening. False where the bytes
  // that tell it are not all read yet (or, at the end, never will be: it is cut short).
  bool tell(std::size_t end, bool ended) {
    if (end - token < 2) return false;
    const char second = data[token + 1];
    if (second == '/' || second == '?') {
      state = second == '/' ? Look::endtag : Look::pi;
      looked = token + 2;
      return true;
    }
    if (second != '!') {
      state = Look::starttag;
      looked = token + 1;
      attributes = 0;
      inword = false;
      return true;
    }
    const std::string_view have(data.get() + token, end - token);
    // 1 where have opens with s, 0 where not, -1 where too few bytes are read to tell.
    const auto opens = [&](std::string_view s) {
      if (have.size() >= s.size()) return have.substr(0, s.size()) == s ? 1 : 0;
      return !ended && s.substr(0, have.size()) == have ? -1 : 0;
    };
    // A document type declaration is refused.
    static constexpr std::pair<std::string_view, Look> kinds[] = {
        {"<!DOCTYPE", Look::markup},
        {"<![CDATA[", Look::cdata},
        {"<!--", Look::comment},
    };
    for (const auto& [opening, kind] : kinds) {
      const int o = opens(opening);
      if (o < 0) return false;
      if (o == 0) continue;
      if (kind == Look::markup) {
        fail(token, doctypefault);
        return true;
      }
      state = kind;
      looked = token + opening.size();
      return true;
    }
    state = Look::declaration;
    looked = token + 2;
    return true;
  }

  // The start tag from looked on: false where it goes on past end.
  bool starttag(std::size_t end) {
    const char* bytes = data.get();
    for (std::size_t i = looked; i < end; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      const unsigned char kind = tagbytes[c];
      if (kind == tname) {
        if (!inword) {
          inword = true;
          word = i;
          hash = fnvbasis;
        }
        hash = (hash ^ c) * fnvprime;
        continue;
      }
      if (inword && !meet(i)) return true;
      switch (kind) {
        case tequals:
          if (++attributes > xmlattributesmax) {
            fail(token, "an element of more than " + std::to_string(xmlattributesmax) +
                            " attributes: not a track");
            return true;
          }
          break;
        case tquote: {
          const void* close = std::memchr(bytes + i + 1, c, end - i - 1);
          if (!close) {
            state = Look::quoted;
            quote = static_cast<char>(c);
            looked = end;
            return false;
          }
          i = static_cast<std::size_t>(static_cast<const char*>(close) - bytes);
          break;
        }
        case tclose:
          complete(i);
          return true;
        case topen:
          // Not well-formed: the tag so far goes to the parser, which says so.
          looked = whole = token = i;
          state = Look::markup;
          return true;
        default:
          break;
      }
    }
    looked = end;
    return false;
  }

  // The end of the markup at token: a ">" after closing (its bytes before it: none, or
  // twice the same, or one), least bytes after the token's start at least. False where it
  // goes on past end.
  bool closed(std::size_t end, char closing, std::size_t times, std::size_t least) {
    while (looked < end) {
      const void* at = std::memchr(data.get() + looked, '>', end - looked);
      if (!at) break;
      const auto close = static_cast<std::size_t>(static_cast<const char*>(at) - data.get());
      looked = close + 1;
      if (close >= token + least && (times < 1 || data[close - 1] == closing) &&
          (times < 2 || data[close - 2] == closing)) {
        if (state == Look::pi) pi(close);
        if (!fault) complete(close);
        return true;
      }
    }
    looked = end;
    return false;
  }

  // A processing instruction from token to close: its target is a name, and the first
  // markup of the file may be the XML declaration, naming its encoding.
  void pi(std::size_t close) {
    const std::string_view instruction(data.get() + token + 2, close - 1 - token - 2);
    std::size_t n = 0;
    hash = fnvbasis;
    while (n < instruction.size() &&
           tagbytes[static_cast<unsigned char>(instruction[n])] != tblank && instruction[n] != '?')
      hash = (hash ^ static_cast<unsigned char>(instruction[n++])) * fnvprime;
    word = token + 2;
    if (!meet(token + 2 + n)) return;
    if (!first || instruction.substr(0, n) != "xml") return;
    const std::string encoding = declaredencoding(instruction.substr(n));
    if (!encoding.empty() && !asciisuperset(encoding))
      fail(token, "the encoding " + shownfield(encoding) +
                      ": a track is read in UTF-8, ASCII, ISO-8859 or a Windows code page");
  }

  // NUL bytes from looked to end: a run to the end of the file ends it, as a power loss
  // leaves it; anything after them is a fault at the first.
  void nulbytes(std::size_t end) {
    const auto other =
        std::find_if(data.get() + looked, data.get() + end, [](char c) { return c != 0; });
    if (other != data.get() + end) {
      fault = GateFault{0, nulline, "NUL bytes amid the XML: the file is damaged from here"};
      return;
    }
    nuls += end - looked;
    if (nuls > xmltokenmax)
      fault = GateFault{
          0, nulline,
          "more than " + std::to_string(xmltokenmax) + " NUL bytes: the file is damaged from here"};
    size = looked;  // none of them is kept
  }

  // Looks at the bytes read since the last look, as far as the first fault.
  void look(bool ended) {
    const void* nul = std::memchr(data.get() + looked, 0, size - looked);
    const std::size_t end =
        state == Look::nul ? looked
        : nul              ? static_cast<std::size_t>(static_cast<const char*>(nul) - data.get())
                           : size;
    bool more = true;  // the token ends before end
    while (more && !fault) {
      switch (state) {
        case Look::text: {
          const void* open = std::memchr(data.get() + looked, '<', end - looked);
          const std::size_t stop =
              open ? static_cast<std::size_t>(static_cast<const char*>(open) - data.get()) : end;
          textbytes += stop - looked;
          if (textbytes > xmltokenmax) {
            fail(stop, tokenfault());
            break;
          }
          looked = whole = stop;
          if (!open) {
            more = false;
            break;
          }
          token = stop;
          state = Look::markup;
          break;
        }
        case Look::markup:
          more = tell(end, ended || end < size);
          break;
        case Look::starttag:
          more = starttag(end);
          break;
        case Look::quoted: {
          const void* close = std::memchr(data.get() + looked, quote, end - looked);
          more = close != nullptr;
          looked = close
                       ? static_cast<std::size_t>(static_cast<const char*>(close) - data.get()) + 1
                       : end;
          if (close) state = Look::starttag;
          break;
        }
        case Look::endtag:
        case Look::declaration:
          more = closed(end, 0, 0, 0);
          break;
        case Look::pi:
          more = closed(end, '?', 1, 3);
          break;
        case Look::comment:
          more = closed(end, '-', 2, 6);
          break;
        case Look::cdata:
          more = closed(end, ']', 2, 11);
          break;
        case Look::nul:
          more = false;
          break;
      }
    }
    if (fault) return;
    if (state != Look::text && state != Look::nul && end - token > xmltokenmax) {
      fail(token, tokenfault());
      return;
    }
    if (nul || state == Look::nul) {
      if (state != Look::nul) {
        nulline = lineof(end);
        looked = end;
        state = Look::nul;
      }
      nulbytes(size);
    }
  }
};

// Printable ASCII only, clipped.
std::string plain(std::string_view text) {
  std::string out;
  for (char ch : text.substr(0, messagemax)) out += ch >= ' ' && ch < 0x7f ? ch : '?';
  if (text.size() > messagemax) out += "...";
  return out;
}

// The parser's message, its first line, in the words of this reader where its own would
// mislead (the SAX 1 parser knows no line of an element's start).
std::string message(const xmlError* error) {
  if (!error || !error->message) return "not read";
  std::string_view text = error->message;
  text = text.substr(0, text.find('\n'));
  if (error->code == XML_ERR_INVALID_CHAR && text.substr(0, 25) == "Input is not proper UTF-8")
    return "bytes that are not of its encoding (UTF-8, where it names none)";
  if (error->code == XML_ERR_TAG_NAME_MISMATCH && error->str1 && error->str2)
    return "the end of " + plain(error->str2) + " where " + plain(error->str1) + " is open";
  return plain(text);
}

// libxml2's push parser, its callbacks handing the tokens on.
struct XmlParser {
  const std::string& name;
  const std::function<void(const XmlToken&)>& token;
  long long& rootline;
  xmlParserCtxtPtr context = nullptr;
  int depth = 0;
  bool rooted = false;
  bool done = false;          // the root has ended
  std::exception_ptr thrown;  // by a callback, rethrown once the parser has returned
  long long errorline = 0;    // of the first fatal error the parser raised; 0 for none
  std::string errortext;

  XmlParser(const std::string& n, const std::function<void(const XmlToken&)>& t, long long& r)
      : name(n), token(t), rootline(r) {
    xmlSAXHandler sax{};
    sax.initialized = 1;  // SAX 1: names as written, no namespace looked up
    sax.startElement = startelement;
    sax.endElement = endelement;
    sax.characters = sax.ignorableWhitespace = sax.cdataBlock = characters;
    sax.internalSubset = sax.externalSubset = doctype;
    sax.warning = ignore;
    sax.error = sax.fatalError = raised;
    context = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
    if (!context) throw std::bad_alloc();
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
  }
  ~XmlParser() { xmlFreeParserCtxt(context); }
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  static XmlParser& of(void* user) { return *static_cast<XmlParser*>(user); }
  long long at() const { return context->input ? context->input->line : 0; }

  void hand(const XmlToken& t) {
    try {
      token(t);
    } catch (...) {
      stop(std::current_exception());
    }
  }
  void stop(std::exception_ptr e) {
    if (!thrown) thrown = std::move(e);
    xmlStopParser(context);
  }

  static void startelement(void* user, const xmlChar* qualified, const xmlChar** attributes) {
    XmlParser& p = of(user);
    const long long line = p.at();
    if (!p.rooted) p.rootline = line;
    p.rooted = true;
    if (++p.depth > xmldepthmax) {
      p.stop(std::make_exception_ptr(trackfault(
          p.name, line,
          "elements nested deeper than " + std::to_string(xmldepthmax) + ": not a track")));
      return;
    }
    std::string_view local = reinterpret_cast<const char*>(qualified);
    local.remove_prefix(local.rfind(':') + 1);  // npos + 1 is 0
    p.hand({XmlKind::start, p.depth, line, local, {}, attributes});
  }

  static void endelement(void* user, const xmlChar* qualified) {
    XmlParser& p = of(user);
    std::string_view local = reinterpret_cast<const char*>(qualified);
    local.remove_prefix(local.rfind(':') + 1);
    p.hand({XmlKind::end, p.depth, p.at(), local, {}, nullptr});
    if (--p.depth == 0 && !p.thrown) {
      p.done = true;
      xmlStopParser(p.context);
    }
  }

  static void characters(void* user, const xmlChar* text, int length) {
    XmlParser& p = of(user);
    p.hand({XmlKind::text,
            p.depth,
            p.at(),
            {},
            std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)),
            nullptr});
  }

  static void doctype(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    XmlParser& p = of(user);
    p.stop(std::make_exception_ptr(trackfault(p.name, p.at(), doctypefault)));
  }

  static void ignore(void*, const char*, ...) {}

  static void raised(void* user, const char*, ...) {
    XmlParser& p = of(user);
    const xmlError* e = xmlCtxtGetLastError(p.context);
    if (p.errorline > 0 || !e || e->level != XML_ERR_FATAL) return;
    p.errorline = std::max(e->line, 1);
    p.errortext = message(e);
  }

  // Bytes given: throws what the parser found, or a callback threw.
  void give(const char* bytes, std::size_t n, bool last) {
    if (done || (n == 0 && !last)) return;
    const int status = xmlParseChunk(context, bytes, static_cast<int>(n), last ? 1 : 0);
    if (thrown) std::rethrow_exception(thrown);
    if (done || status == XML_ERR_OK || last) return;
    if (errorline == 0) {
      const xmlError* e = xmlCtxtGetLastError(context);
      errorline = e ? std::max(e->line, 1) : 1;
      errortext = message(e);
    }
    throw trackfault(name, errorline, "not well-formed XML: " + errortext);
  }
};

}  // namespace

std::string_view attribute(const XmlToken& token, std::string_view name) {
  if (!token.attributes) return {};
  for (const unsigned char* const* a = token.attributes; a[0]; a += 2)
    if (reinterpret_cast<const char*>(a[0]) == name) return reinterpret_cast<const char*>(a[1]);
  return {};
}

void appendtext(std::string& to, std::string_view text) {
  if (to.size() > tracktextmax) return;
  if (to.size() + text.size() > tracktextmax) {
    to.assign(tracktextmax + 1, '?');
    return;
  }
  for (const char ch : text) to += static_cast<unsigned char>(ch) < 0x80 ? ch : '?';
}

double attributenumber(const XmlToken& token, const char* name) {
  std::string text;
  appendtext(text, attribute(token, name));
  return numberof(text);
}

bool readxml(std::istream& in, const std::string& name,
             const std::function<void(const XmlToken&)>& token, long long& rootline) {
  // Once, on whichever thread reads first: the parser's tables are shared.
  static const bool initialised = (xmlInitParser(), true);
  static_cast<void>(initialised);
  XmlParser parser(name, token, rootline);
  XmlGate gate;
  for (;;) {
    const bool ended = gate.read(in, name);
    gate.look(ended);
    // What comes before a fault goes to the parser first: its own fault, or the root's end,
    // comes first in the file.
    if (gate.lineof(gate.whole) > linesmax)
      throw trackfault(name, linesmax,
                       "more than " + std::to_string(linesmax) + " lines: not read");
    parser.give(gate.data.get(), gate.whole, false);
    if (parser.done) return true;
    gate.given();
    if (gate.fault)
      throw trackfault(name, gate.fault->line > 0 ? gate.fault->line : gate.lineof(gate.fault->at),
                       gate.fault->what);
    if (ended) {
      // Whatever is held is cut short: the parser's word on it is not asked.
      parser.give(nullptr, 0, true);
      return parser.done;
    }
  }
}

}  // namespace vestrel
