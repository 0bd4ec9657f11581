// Cross-checks against html5lib, a browser-grade HTML parser in Python: our tokenizer must
// read ordinary markup as it does, and the pages we write must parse there without errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/python.h"
#include "html/convert.h"
#include "html/doc_to_html.h"
#include "html/tokenizer.h"

namespace qm::html {
namespace {

std::string escape_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

// One line per token: "<name a=v ...", "</name", "#text ...", "#comment", "#doctype";
// adjacent texts are merged.
std::string our_tokens(std::string_view html) {
  HtmlTokenizer tokenizer(html);
  std::vector<std::string> lines;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) lines.push_back("#text " + escape_line(text));
    text.clear();
  };
  while (auto token = tokenizer.next_token()) {
    if (auto* t = std::get_if<TextToken>(&*token)) {
      text += t->text;
      continue;
    }
    flush();
    if (auto* start = std::get_if<StartTagToken>(&*token)) {
      std::string line = "<" + start->name;
      for (const auto& a : start->attributes) line += " " + a.name + "=" + escape_line(a.value);
      lines.push_back(line);
    } else if (auto* end = std::get_if<EndTagToken>(&*token)) {
      lines.push_back("</" + end->name);
    } else if (std::holds_alternative<CommentToken>(*token)) {
      lines.push_back("#comment");
    } else {
      lines.push_back("#doctype");
    }
  }
  flush();
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

constexpr std::string_view kHtml5libTokens = R"(
import sys
from html5lib._tokenizer import HTMLTokenizer
def esc(s):
    return s.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t')
for path in sys.argv[1:]:
    source = open(path, encoding='utf-8').read()
    lines, text = [], ''
    def flush():
        global text
        if text:
            lines.append('#text ' + esc(text))
        text = ''
    for tok in HTMLTokenizer(source):
        kind = tok['type']
        if kind in (1, 2):
            text += tok['data']
            continue
        if kind == 7:
            continue
        flush()
        if kind in (3, 5):
            lines.append('<' + tok['name'] + ''.join(' %s=%s' % (n, esc(v)) for n, v in tok['data'].items()))
        elif kind == 4:
            lines.append('</' + tok['name'])
        elif kind == 6:
            lines.append('#comment')
        elif kind == 0:
            lines.append('#doctype')
    flush()
    sys.stdout.write(''.join(l + '\n' for l in lines) + '=====\n')
)";

constexpr std::string_view kHtml5libErrors = R"(
import sys, html5lib
for path in sys.argv[1:]:
    parser = html5lib.HTMLParser()
    parser.parse(open(path, encoding='utf-8').read())
    sys.stdout.write('%d\n' % len(parser.errors))
    for pos, code, data in parser.errors:
        sys.stdout.write('  %s %s %s\n' % (pos, code, data))
)";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> newsletters() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(QM_TESTDATA_DIR "/html")) {
    if (entry.path().extension() == ".html") pages.push_back(read_file(entry.path()));
  }
  return pages;
}

// Writes the texts to files and runs the script on them; its output per file, in order.
std::vector<std::string> run_on_files(std::string_view script,
                                      const std::vector<std::string>& texts,
                                      std::string_view separator) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qm_html5lib_" + std::to_string(getpid()) + "_" + std::to_string(texts.size()));
  std::filesystem::create_directories(dir);
  std::string arguments;
  std::ostringstream program;
  program << script << "\n";
  std::vector<std::string> paths;
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto path = dir / (std::to_string(i) + ".html");
    std::ofstream(path, std::ios::binary) << texts[i];
    paths.push_back(path.string());
  }
  std::string call = "import sys\nsys.argv = ['x'";
  for (const auto& p : paths) call += ", '" + p + "'";
  call += "]\n";
  const auto output = base::testing::run_python(call + std::string(script));
  std::filesystem::remove_all(dir);
  std::vector<std::string> results;
  if (!output) return results;
  size_t start = 0;
  while (true) {
    const size_t end = output->find(separator, start);
    if (end == std::string::npos) break;
    results.push_back(output->substr(start, end - start));
    start = end + separator.size();
  }
  return results;
}

TEST(Html5libTest, TokenizerReadsOrdinaryMarkupAlike) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "no /usr/bin/python3";
  std::vector<std::string> inputs = newsletters();
  inputs.insert(
      inputs.end(),
      {
          "<P CLASS=Note id='a'>Caf&eacute; &amp; cr&egrave;me &copy 2024 &#8212; &#x41;</P>",
          "<table border=1 cellpadding=\"4\"><tr><td align=center>a<td>b</tr></table>",
          "<a href=\"http://x.test/?a=1&b=2&amp;c=3\" title='It&apos;s'>link</a> tail",
          "<br/><br /><img src=x.png alt=\"\"/><hr>",
          "<!DOCTYPE html><html><head><meta charset=utf-8></head><body>x</body></html>",
          "<ul>\n  <li>one</li>\n  <li>two &lt;three&gt;</li>\n</ul>",
          "a < b and c > d, x<3",
          "<div><!-- comment -- with dashes --><!----><!---->x</div>",
          "<font face=\"Arial, sans-serif\" size=+1 color=#ff0000>red</font>",
          "<p>unclosed <b>bold <i>both</b> italic</i></p >",
          "<span data-x=a=b c=\"d\"e='f'>z</span>",
          "</p>stray end</div>",
          "<INPUT TYPE=checkbox CHECKED DISABLED>",
          "&nbsp;&nbsp;&ndash;&hellip;&rsquo;&euro;&trade;&bull;",
      });
  const auto theirs = run_on_files(kHtml5libTokens, inputs, "=====\n");
  ASSERT_EQ(theirs.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_FALSE(theirs[i].empty());
    EXPECT_EQ(our_tokens(inputs[i]), theirs[i]) << inputs[i].substr(0, 200);
  }
}

TEST(Html5libTest, WrittenPagesParseWithoutErrors) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "no /usr/bin/python3";
  std::vector<std::string> pages;
  for (const auto& page : newsletters()) pages.push_back(doc_to_html(html_to_doc(page)));
  for (const std::string_view html : {
           "<p>a &nbsp; b<br>c</p><h3 style='color:red'>T</h3><pre>\n x &lt; y</pre>",
           "<ol start=3><li>a<ul><li>b</ul></ol><blockquote>q</blockquote><hr>",
           "<table border=1 width=300><tr><th>h<td colspan=2 bgcolor=yellow>c</table>",
           "<div style='background:#eee;margin:8px;text-align:center'><p>boxed</div>",
           "<a href='mailto:a@b.test'>m<img src=cid:x alt='\"q\"' width=10></a>",
           "<span style='font:bold 10pt Georgia;background:yellow'>s</span><sup>1</sup>",
       }) {
    pages.push_back(doc_to_html(html_to_doc(html)));
  }
  const auto results = run_on_files(kHtml5libErrors, pages, "\n");
  ASSERT_FALSE(results.empty());
  size_t page = 0;
  for (const auto& line : results) {
    if (line.starts_with("  ")) {
      ADD_FAILURE() << "page " << page - 1 << ": " << line;
      continue;
    }
    EXPECT_EQ(line, "0") << pages[page].substr(0, 300);
    ++page;
  }
  EXPECT_EQ(page, pages.size());
}

}  // namespace
}  // namespace qm::html
