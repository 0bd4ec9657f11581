#include "html/html_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::html {
namespace {

void dump_children(const HtmlTree& tree, NodeIndex parent, std::string& out);

// The tree in a compact form: name[attr=value](children) for elements, 'text' for text,
// siblings separated by spaces.
void dump_node(const HtmlTree& tree, NodeIndex index, std::string& out) {
  const HtmlNode& node = tree.nodes[index];
  if (const auto* text = std::get_if<TextData>(&node.data)) {
    out += '\'' + text->text + '\'';
    return;
  }
  const auto& element = std::get<ElementData>(node.data);
  out += element.name;
  for (const auto& a : element.attributes) out += '[' + a.name + '=' + a.value + ']';
  if (node.first_child != kNoNode) {
    out += '(';
    dump_children(tree, index, out);
    out += ')';
  }
}

void dump_children(const HtmlTree& tree, NodeIndex parent, std::string& out) {
  bool first = true;
  for (NodeIndex child = tree.nodes[parent].first_child; child != kNoNode;
       child = tree.nodes[child].next_sibling) {
    if (!first) out += ' ';
    first = false;
    dump_node(tree, child, out);
  }
}

std::string dump_tree_with(std::string_view html, const TreeLimits& limits) {
  const HtmlTree tree = build_html_tree(html, limits);
  std::string out;
  dump_children(tree, 0, out);
  return out;
}

std::string dump_tree(std::string_view html) {
  return dump_tree_with(html, {});
}

struct TreeCase {
  std::string_view html;
  std::string_view tree;

  friend void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.html; }
};

class TreeBuilderTest : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeBuilderTest, Builds) {
  EXPECT_EQ(dump_tree(GetParam().html), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    ImpliedEnds, TreeBuilderTest,
    testing::Values(TreeCase{"", ""}, TreeCase{"<p>one<p>two", "p('one') p('two')"},
                    TreeCase{"<p>a<div>b</div>", "p('a') div('b')"},
                    TreeCase{"<p>a<table>", "p('a') table"}, TreeCase{"</p>", ""},
                    TreeCase{"<p>x</div>", "p('x')"},
                    TreeCase{"<ul><li>a<li>b</ul>", "ul(li('a') li('b'))"},
                    TreeCase{"<ul><li>a<div><li>b", "ul(li('a' div) li('b'))"},
                    TreeCase{"<li>a<table><tr><td><li>b", "li('a' table(tr(td(li('b')))))"},
                    TreeCase{"<ul><li>a<ul><li>b</ul>c", "ul(li('a' ul(li('b')) 'c'))"},
                    TreeCase{"<dl><dt>a<dd>b<dt>c</dl>", "dl(dt('a') dd('b') dt('c'))"},
                    TreeCase{"<h1>a<h2>b", "h1('a') h2('b')"},
                    TreeCase{"<h1>a</h3>b", "h1('a') 'b'"}, TreeCase{"<h1><b>a</h2>", "h1(b('a'))"},
                    TreeCase{"<option>a<option>b", "option('a') option('b')"},
                    TreeCase{"<option>a<optgroup>", "option('a') optgroup"},
                    TreeCase{"<optgroup><option>a<optgroup>b",
                             "optgroup(option('a')) optgroup('b')"},
                    TreeCase{"<button><p>a<div>b", "button(p('a') div('b'))"},
                    TreeCase{"<p><button><div>x", "p(button(div('x')))"}));

INSTANTIATE_TEST_SUITE_P(
    Tables, TreeBuilderTest,
    testing::Values(
        TreeCase{"<table><td>x</table>", "table(tr(td('x')))"},
        TreeCase{"<table><tr><td>1<td>2</table>", "table(tr(td('1') td('2')))"},
        TreeCase{"<table><tr><td>1<tr><td>2", "table(tr(td('1')) tr(td('2')))"},
        TreeCase{"<td>x</td>", "'x'"}, TreeCase{"<tr><th>x", "'x'"},
        TreeCase{"<table><caption>T</caption><tr><td>x</table>", "table('T' tr(td('x')))"},
        TreeCase{"<table><tbody><tr><td>a</td></tr></tbody></table>b", "table(tr(td('a'))) 'b'"},
        TreeCase{"<table><tr><td><table><td>in</table>out<td>2",
                 "table(tr(td(table(tr(td('in'))) 'out') td('2')))"},
        TreeCase{"<table><tr><td><b>x</td>y", "table(tr(td(b('x')) 'y'))"},
        TreeCase{"<table><tr><td>x</tr>y", "table(tr(td('x')) 'y')"},
        TreeCase{"<div><table><tr><td>x</div>y", "div(table(tr(td('xy'))))"}));

INSTANTIATE_TEST_SUITE_P(
    Formatting, TreeBuilderTest,
    testing::Values(TreeCase{"<b>1<i>2</b>3</i>", "b('1' i('2')) i('3')"},
                    TreeCase{"<a>x<b>y</a>z", "a('x' b('y')) b('z')"},
                    TreeCase{"<p>a<b>b</p>c", "p('a' b('b')) 'c'"},
                    TreeCase{"<a href=1>x<a href=2>y", "a[href=1]('x') a[href=2]('y')"},
                    TreeCase{"<b class=k>1<div>2</b>3", "b[class=k]('1' div('2')) '3'"},
                    TreeCase{"<div><b class=k>1</div>2", "div(b[class=k]('1')) '2'"},
                    TreeCase{"<b><s class=k>1</b>2", "b(s[class=k]('1')) s[class=k]('2')"},
                    TreeCase{"<font color=red><i>1</font>2", "font[color=red](i('1')) i('2')"},
                    TreeCase{"<b><div>x</b>y</div>z", "b(div('x')) 'yz'"},
                    TreeCase{"<b><table><tr><td><b>x</b></b>y", "b(table(tr(td(b('x') 'y'))))"},
                    TreeCase{"<span>a<em>b<u>c</span>d", "span('a' em('b' u('c'))) em(u('d'))"},
                    TreeCase{"<custom>a<b>b</custom>c", "custom('a' b('b')) 'c'"}));

INSTANTIATE_TEST_SUITE_P(
    Misc, TreeBuilderTest,
    testing::Values(TreeCase{"<div/>text", "div('text')"}, TreeCase{"<br></br>", "br br"},
                    TreeCase{"<img src=a>x</img>", "img[src=a] 'x'"},
                    TreeCase{"<image src=x>", "img[src=x]"},
                    TreeCase{"<title>T</title><style>s</style>", "title('T') style('s')"},
                    TreeCase{"a<!-- c -->b", "'ab'"}, TreeCase{"a&amp;b<!x>c", "'a&bc'"},
                    TreeCase{"<html><head></head><body><p>x</body></html>", "p('x')"},
                    TreeCase{"<body bgcolor=red><body bgcolor=blue text=black>", ""},
                    TreeCase{"<p>a<hr>b", "p('a') hr 'b'"},
                    TreeCase{"<ul><li>a<p>b<li>c", "ul(li('a' p('b')) li('c'))"},
                    TreeCase{"<x-a>1<x-b>2</x-a>3", "x-a('1' x-b('2')) '3'"}));

TEST(TreeBuilderTest, BodyAttributesKeepTheFirstOfEachName) {
  const HtmlTree tree = build_html_tree("<body bgcolor=red><p>x<body bgcolor=blue text=black>");
  ASSERT_EQ(tree.body_attributes.size(), 2u);
  EXPECT_EQ(tree.body_attributes[0], (HtmlAttribute{"bgcolor", "red"}));
  EXPECT_EQ(tree.body_attributes[1], (HtmlAttribute{"text", "black"}));
}

TEST(TreeBuilderTest, OpenElementsStopAt256) {
  std::string html;
  for (int i = 0; i < 300; ++i) html += "<div>";
  html += "x";
  for (int i = 0; i < 300; ++i) html += "</div>";
  html += "y";
  const HtmlTree tree = build_html_tree(html);
  size_t depth = 0;
  NodeIndex node = 0;
  while (tree.nodes[node].first_child != kNoNode &&
         std::holds_alternative<ElementData>(tree.nodes[tree.nodes[node].first_child].data)) {
    node = tree.nodes[node].first_child;
    ++depth;
  }
  EXPECT_EQ(depth, 256u);
  const auto& innermost = tree.nodes[tree.nodes[node].first_child].data;
  EXPECT_EQ(std::get<TextData>(innermost).text, "x");
  // The end tags close the 256 divs; the text after them lands in the root.
  EXPECT_EQ(std::get<TextData>(tree.nodes[tree.nodes[0].last_child].data).text, "y");
}

TEST(TreeBuilderTest, NodesStopAtTheLimitButTextStillMerges) {
  const TreeLimits limits{.max_nodes = 5};
  // The b element finds no room, so its text and the text after it merge into 'b'.
  EXPECT_EQ(dump_tree_with("<p>a<br>b<b>c</b>d<i>e", limits), "p('a' br 'bcde')");
  EXPECT_EQ(build_html_tree("<p>a<br>b<b>c</b>d<i>e", limits).nodes.size(), 5u);
}

TEST(TreeBuilderTest, ReopenedAttributesStayWithinTheBudget) {
  const TreeLimits limits{.reopen_budget_bytes = 16 * 1024};
  const std::string value(6 * 1024, 'v');
  // Each u end tag closes the b above it and opens a copy, whose 6 KiB title is copied
  // while the 16 KiB budget lasts.
  const std::string html = "<u><u><u><u><b title=" + value + ">x</u></u></u></u>";
  const HtmlTree tree = build_html_tree(html, limits);
  size_t with_title = 0;
  size_t without = 0;
  for (const auto& node : tree.nodes) {
    if (const auto* element = std::get_if<ElementData>(&node.data);
        element && element->name == "b") {
      (element->attributes.empty() ? without : with_title)++;
    }
  }
  EXPECT_EQ(with_title, 3u);  // the original and two copies
  EXPECT_EQ(without, 2u);
}

}  // namespace
}  // namespace qm::html
