#include "net/xml_reader.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

constexpr size_t kMaxInput = 1048576;
constexpr size_t kMaxElements = 20000;
constexpr size_t kMaxOpen = 32;

std::unexpected<NetError> invalid(std::string_view what) {
  return std::unexpected(net_error(NetErrorKind::Protocol, "invalid XML: " + std::string(what)));
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view without_prefix(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The run of name characters at `pos`.
std::string_view name_at(std::string_view in, size_t pos) {
  size_t end = pos;
  while (end < in.size()) {
    size_t next = end;
    const char32_t c = base::decode_utf8(in, next);
    const bool ok = (c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '-' || c == '.' ||
                                  c == ':' || c == '_')) ||
                    (c >= 0x80 && c != base::kReplacementChar && base::is_alphanumeric(c));
    if (!ok) break;
    end = next;
  }
  return in.substr(pos, end - pos);
}

std::optional<char32_t> reference(std::string_view name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (!name.starts_with('#')) return std::nullopt;
  std::optional<uint64_t> code;
  if (name.starts_with("#x") || name.starts_with("#X")) {
    code = parse_hex(name.substr(2));
  } else {
    code = parse_decimal(name.substr(1));
  }
  if (!code || *code == 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
    return std::nullopt;
  return static_cast<char32_t>(*code);
}

}  // namespace

const XmlElement* XmlElement::child(std::string_view n) const {
  for (const auto& c : children) {
    if (c.name == n) return &c;
  }
  return nullptr;
}

const std::string* XmlElement::attribute(std::string_view n) const {
  for (const auto& [k, v] : attributes) {
    if (k == n) return &v;
  }
  return nullptr;
}

std::string decode_xml_entities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      const size_t semi = text.find(';', i + 1);
      if (semi != std::string_view::npos && semi - i <= 12) {
        if (const auto c = reference(text.substr(i + 1, semi - i - 1))) {
          base::append_utf8(out, *c);
          i = semi;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::expected<XmlElement, NetError> read_xml(std::string_view in) {
  if (in.size() > kMaxInput)
    return std::unexpected(net_error(NetErrorKind::TooLarge, "XML document"));
  if (in.starts_with("\xEF\xBB\xBF")) in.remove_prefix(3);
  std::vector<XmlElement> open;
  size_t elements = 0;
  size_t pos = 0;
  auto add_text = [&open](std::string_view data) {
    if (!open.empty() && !data.empty()) open.back().text += decode_xml_entities(data);
  };
  // Counts one more element; false beyond the limit.
  auto count = [&elements] { return ++elements <= kMaxElements; };
  auto too_many = [] {
    return std::unexpected(net_error(NetErrorKind::TooLarge, "too many XML elements"));
  };

  for (;;) {
    const size_t lt = in.find('<', pos);
    add_text(in.substr(pos, lt == std::string_view::npos ? std::string_view::npos : lt - pos));
    if (lt == std::string_view::npos) break;
    const std::string_view rest = in.substr(lt);
    if (rest.starts_with("<!--")) {
      const size_t end = in.find("-->", lt + 4);
      if (end == std::string_view::npos) return invalid("unterminated comment");
      pos = end + 3;
    } else if (rest.starts_with("<![CDATA[")) {
      const size_t end = in.find("]]>", lt + 9);
      if (end == std::string_view::npos) return invalid("unterminated CDATA");
      if (!open.empty()) open.back().text.append(in.substr(lt + 9, end - lt - 9));
      pos = end + 3;
    } else if (rest.starts_with("<?")) {
      const size_t end = in.find("?>", lt + 2);
      if (end == std::string_view::npos) return invalid("unterminated processing instruction");
      pos = end + 2;
    } else if (rest.starts_with("<!")) {
      const size_t gt = in.find('>', lt + 2);
      const size_t bracket = in.find('[', lt + 2);
      if (bracket != std::string_view::npos && (gt == std::string_view::npos || bracket < gt)) {
        const size_t end = in.find("]>", bracket);
        if (end == std::string_view::npos) return invalid("unterminated DOCTYPE");
        pos = end + 2;
      } else {
        if (gt == std::string_view::npos) return invalid("unterminated declaration");
        pos = gt + 1;
      }
    } else if (rest.starts_with("</")) {
      const size_t gt = in.find('>', lt + 2);
      if (gt == std::string_view::npos) return invalid("unterminated end tag");
      const std::string_view name =
          without_prefix(base::trim_white_space(in.substr(lt + 2, gt - lt - 2)));
      if (open.empty()) return invalid("end tag without start tag");
      XmlElement done = std::move(open.back());
      open.pop_back();
      if (done.name != name)
        return invalid("</" + std::string(name) + "> closes <" + done.name + ">");
      if (open.empty()) return done;
      open.back().children.push_back(std::move(done));
      pos = gt + 1;
    } else {
      const std::string_view raw_name = name_at(in, lt + 1);
      if (raw_name.empty()) return invalid("bad tag");
      XmlElement element;
      element.name = std::string(without_prefix(raw_name));
      size_t p = lt + 1 + raw_name.size();
      for (;;) {
        while (p < in.size() && is_space(in[p])) ++p;
        if (p >= in.size()) return invalid("unterminated start tag");
        if (in.substr(p).starts_with("/>")) {
          if (!count()) return too_many();
          if (open.empty()) return element;
          open.back().children.push_back(std::move(element));
          pos = p + 2;
          break;
        }
        if (in[p] == '>') {
          if (!count()) return too_many();
          if (open.size() >= kMaxOpen)
            return std::unexpected(net_error(NetErrorKind::TooLarge, "XML nested too deeply"));
          open.push_back(std::move(element));
          pos = p + 1;
          break;
        }
        const std::string_view attr = name_at(in, p);
        if (attr.empty()) return invalid("bad attribute");
        p += attr.size();
        while (p < in.size() && is_space(in[p])) ++p;
        if (p >= in.size() || in[p] != '=') return invalid("attribute without value");
        ++p;
        while (p < in.size() && is_space(in[p])) ++p;
        if (p >= in.size() || (in[p] != '"' && in[p] != '\'')) return invalid("unquoted attribute");
        const size_t close = in.find(in[p], p + 1);
        if (close == std::string_view::npos) return invalid("unterminated attribute");
        element.attributes.emplace_back(std::string(without_prefix(attr)),
                                        decode_xml_entities(in.substr(p + 1, close - p - 1)));
        p = close + 1;
      }
    }
  }
  if (!open.empty()) return invalid("unclosed elements");
  return invalid("no root element");
}

}  // namespace qm::net
