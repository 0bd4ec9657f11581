#include "render/testing/pdf_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "base/testing/python.h"

namespace qm::render::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm_render_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(std::string_view name, std::string_view bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

ToolResult run(const std::string& command) {
  ToolResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool have_tool(std::string_view name) {
  return base::testing::oracle_ready(run("command -v " + std::string(name)).status == 0, name);
}

namespace {

std::string quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

PdfReport inspect_pdf(const ScratchDir& dir, std::string_view pdf) {
  const auto file = dir.write("doc.pdf", pdf);
  PdfReport report;
  report.check = run("qpdf --check " + quoted(file));
  run("pdftotext -raw -enc UTF-8 " + quoted(file) + " " + quoted(dir.path() / "doc.txt"));
  report.text = read_file(dir.path() / "doc.txt");
  report.fonts = run("pdffonts " + quoted(file)).output;
  report.info = run("pdfinfo -f 1 -l 9999 " + quoted(file)).output;
  run("qpdf --qdf --object-streams=disable " + quoted(file) + " " + quoted(dir.path() / "qdf.pdf"));
  report.qdf = read_file(dir.path() / "qdf.pdf");
  return report;
}

bool read_pgm(const std::filesystem::path& file, GreyImage& image) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  in.get();
  if (magic != "P5" || max != 255 || image.width <= 0 || image.height <= 0) return false;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(in);
}

bool write_pgm(const std::filesystem::path& file, const GreyImage& image) {
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(out);
}

GreyImage render_page(const ScratchDir& dir, std::string_view pdf, int page, int dpi) {
  const auto file = dir.write("page.pdf", pdf);
  const auto stem = dir.path() / "page";
  run("pdftoppm -gray -singlefile -aa no -aaVector no -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " -r " + std::to_string(dpi) + " " + quoted(file) + " " +
      quoted(stem));
  GreyImage image;
  read_pgm(dir.path() / "page.pgm", image);
  return image;
}

}  // namespace qm::render::testing
