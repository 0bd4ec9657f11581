#pragma once

// For tests: the PDF tools of qpdf and poppler-utils run over documents we wrote, as
// independent readers of our output, in a fresh scratch folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::render::testing {

struct ToolResult {
  int status = -1;     // exit status; -1 when the tool could not run
  std::string output;  // standard output and standard error
};

// A fresh folder removed again when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Whether a tool is installed. When it is not and CI is "true" the calling test fails.
bool have_tool(std::string_view name);

// Runs a shell command line; arguments must already be quoted.
ToolResult run(const std::string& command);

struct PdfReport {
  ToolResult check;   // qpdf --check
  std::string text;   // pdftotext -raw, UTF-8
  std::string fonts;  // pdffonts
  std::string info;   // pdfinfo -f 1 -l 9999 (page sizes)
  std::string qdf;    // qpdf --qdf: the file with its streams uncompressed
};

// Writes the document into `dir` and reads it back with every tool.
PdfReport inspect_pdf(const ScratchDir& dir, std::string_view pdf);

// A grey-scale picture: width × height bytes, 0 black, 255 white.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// Page `page` (from 1) rendered by pdftoppm at `dpi` without anti-aliasing of text.
GreyImage render_page(const ScratchDir& dir, std::string_view pdf, int page, int dpi);

bool read_pgm(const std::filesystem::path& file, GreyImage& image);
bool write_pgm(const std::filesystem::path& file, const GreyImage& image);

}  // namespace qm::render::testing
