#pragma once

// The state of one compose window: the message's addresses and format, its body with
// the selection and undo history, and what the window keeps beside the body (list
// formats, signature, attachments, format painter). The compose commands create and
// own windows; every operation of this module takes one by reference on the UI thread.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "compose/body.h"
#include "compose/paths.h"
#include "model/doc.h"
#include "model/list_format.h"
#include "model/mail_item.h"

namespace qm::compose {

enum class ComposeKind { New, Reply, ReplyAll, Forward, Draft };

// Anchor is where the selection started; focus is the moving end, the caret.
struct DocSelection {
  DocPosition anchor;
  DocPosition focus;

  bool collapsed() const { return anchor == focus; }
  friend bool operator==(const DocSelection&, const DocSelection&) = default;
};

enum class EditKind : uint8_t { InsertText = 0, DeleteBackward = 1, DeleteForward = 2 };

// The typing or deleting run that the next keystroke may continue.
struct EditRun {
  BlockPath path;  // the caret after the run's last edit
  uint64_t offset = 0;
  EditKind kind = EditKind::InsertText;
  uint64_t edit_count = 0;  // the window's edit_count right after that edit
};

// The signature last inserted: its name and the blocks put into its container.
struct SignatureState {
  std::string name;
  BlockList blocks;

  friend bool operator==(const SignatureState&, const SignatureState&) = default;
};

// An armed format painter: the styles it copies onto the next selection.
struct FormatPainter {
  model::TextStyle style;
  model::ParaStyle para;
  bool sticky = false;  // stays armed after use

  friend bool operator==(const FormatPainter&, const FormatPainter&) = default;
};

// Level formats bound to one list of the body, found again by its place among the
// body's lists and the opening text of its first item.
struct ListFormatEntry {
  uint64_t ordinal = 0;                   // index of the bound list among the lists of the body
  bool numbered = false;                  // the bound list was numbered when bound
  std::string key;                        // the bound list's preview text when bound
  std::vector<model::ListFormat> levels;  // [0] the list itself, [k] lists k levels inside it

  friend bool operator==(const ListFormatEntry&, const ListFormatEntry&) = default;
};

// What undo restores. The body's blocks are shared with the window until it changes them.
struct EditSnapshot {
  Body body;
  DocSelection selection;
  std::optional<SignatureState> signature;
  std::vector<ListFormatEntry> list_formats;
  uint64_t list_count = 0;
};

struct ComposeAttachment {
  std::string filename;   // no path, cleaned as file_name_from_path cleans it
  std::string mime_type;  // type/subtype in lower case
  std::string data;

  friend bool operator==(const ComposeAttachment&, const ComposeAttachment&) = default;
};

// A picture of the body; the body refers to it as "cid:" and its content id.
struct InlineImage {
  std::string content_id;
  std::string filename;
  std::string mime_type;
  std::string data;

  friend bool operator==(const InlineImage&, const InlineImage&) = default;
};

// A user-defined colour set of a theme (twelve colours in slot order).
struct CustomColorSet {
  std::string name;
  std::vector<model::Color> colors;

  friend bool operator==(const CustomColorSet&, const CustomColorSet&) = default;
};

// A user-defined pair of theme fonts.
struct CustomFontSet {
  std::string name;
  std::string heading;
  std::string body;

  friend bool operator==(const CustomFontSet&, const CustomFontSet&) = default;
};

// The window's choice of theme; all empty is the default theme.
struct ThemeChoice {
  std::optional<std::string> name;     // a built-in theme
  std::optional<std::string> colors;   // a colour set, built-in or the custom one
  std::optional<std::string> fonts;    // a font set, built-in or the custom one
  std::optional<std::string> effects;  // an effect set
  std::optional<CustomColorSet> custom_colors;
  std::optional<CustomFontSet> custom_fonts;

  friend bool operator==(const ThemeChoice&, const ThemeChoice&) = default;
};

// A copied or stored piece of content: its blocks, and the pictures its "cid:" images
// refer to, so that pasting it into another window brings the pictures along.
struct Fragment {
  model::Doc doc;
  std::vector<InlineImage> images;

  friend bool operator==(const Fragment&, const Fragment&) = default;
};

// One finding of the spelling check: a word (or other issue) of one leaf.
struct SpellingFinding {
  DocPosition start;
  DocPosition end;
  std::string word;
  std::string kind;  // "spelling", "repeated", "capitalization" or "doubleSpace"
  std::vector<std::string> suggestions;

  friend bool operator==(const SpellingFinding&, const SpellingFinding&) = default;
};

// One occurrence the user ignored: where it started and its word.
struct IgnoredOccurrence {
  DocPosition position;
  std::string word;

  friend bool operator==(const IgnoredOccurrence&, const IgnoredOccurrence&) = default;
};

// One piece copied or cut in a compose window, with the pictures it shows.
struct ClipboardEntry {
  std::string text;
  Fragment fragment;

  friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

inline constexpr size_t kMaxUndoSnapshots = 100;

struct ComposeWindow {
  uint64_t id = 0;
  ComposeKind kind = ComposeKind::New;
  std::string from;
  std::string to;
  std::string cc;
  std::string bcc;
  model::BodyFormat format = model::BodyFormat::Html;

  Body body;
  DocSelection selection;
  std::vector<DocSelection> extra_ranges;         // further selected ranges beside the main one
  std::optional<model::TextStyle> pending_style;  // style of the next typed text
  bool dirty = false;                             // changes not saved

  std::deque<EditSnapshot> undo_stack;  // newest last, at most kMaxUndoSnapshots
  std::deque<EditSnapshot> redo_stack;  // newest last
  uint64_t edit_count = 0;              // grows with every recorded edit, undo and redo
  std::optional<EditRun> last_edit_run;
  std::optional<DocPosition> preface_resume;  // where a prefaced comment may go on

  // Label for comments typed into the quoted original of a response; off when blank.
  std::optional<std::string> preface;
  std::optional<FormatPainter> painter;
  std::vector<ListFormatEntry> list_formats;  // sorted by ordinal
  uint64_t list_count = 0;                    // lists of the body when the entries were last bound
  std::optional<SignatureState> signature;
  std::vector<ComposeAttachment> attachments;  // in the order added
  std::vector<InlineImage> inline_images;

  ThemeChoice theme;
  std::optional<std::string> style_set;  // the name of the chosen style set

  std::optional<std::string> find_text;  // the last search text of the find commands

  std::vector<SpellingFinding> spelling_findings;  // in document order
  bool spelling_checked = false;
  uint64_t spelling_checked_at = 0;        // edit_count of the last check
  std::vector<std::string> ignored_words;  // ignored everywhere, ASCII case ignored
  std::vector<IgnoredOccurrence> ignored_once;
  bool proof_original = false;  // check the quoted original of a response too

  std::vector<ClipboardEntry> clipboard;  // oldest first
};

}  // namespace qm::compose
